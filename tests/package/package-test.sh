#!/usr/bin/env bash
# Builds the two Debian packages of a configured and built tree with cpack, checks their
# control fields and contents, runs lintian, desktop-file-validate and appstreamcli on
# them, unpacks them into a private directory (no root, nothing installed system-wide)
# and runs both programs from there.
#   package-test.sh CPACK BUILD_DIR SOURCE_DIR VERSION HAVE_WINDOW
# Exits 77 (skipped) when cpack or a checking tool is missing.
set -uo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 CPACK BUILD_DIR SOURCE_DIR VERSION HAVE_WINDOW" >&2
  exit 2
fi
cpack=$1 build=$2 source=$3 version=$4 have_window=$5
app_id=org.nomira.Nomira

tools=("$cpack" dpkg-deb dpkg lintian)
[ "$have_window" = 1 ] && tools+=(desktop-file-validate appstreamcli)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (tools/install-deps --package installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Build the packages into the private directory, not next to `make package`'s.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not build the packages"
fi
packages=(nomira-cli)
[ "$have_window" = 1 ] && packages+=(nomira)
for p in "${packages[@]}"; do
  [ -f "$work/out/${p}_${version}_$(dpkg --print-architecture).deb" ] || fail "no package $p: $(ls "$work/out")"
done
deb() { echo "$work/out/${1}_${version}_$(dpkg --print-architecture).deb"; }
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
has() { printf '%s\n' "$1" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$2"; }

# ---- control fields
for p in "${packages[@]}"; do
  [ "$(field "$p" Package)" = "$p" ] || fail "Package is '$(field "$p" Package)'"
  [ "$(field "$p" Version)" = "$version" ] || fail "$p: Version is '$(field "$p" Version)', not $version"
  description=$(field "$p" Description)
  [ "$(printf '%s\n' "$description" | wc -l)" -ge 2 ] || fail "$p: Description has no long text"
done
cli_depends=$(field nomira-cli Depends)
echo "nomira-cli Depends: $cli_depends"
for dep in libc6 libedit2; do
  has "$cli_depends" "$dep" || fail "nomira-cli Depends lacks $dep"
done
printf '%s\n' "$cli_depends" | grep -qi 'qt' && fail "nomira-cli depends on Qt: $cli_depends"
if [ "$have_window" = 1 ]; then
  for dep in libqt6widgets6 qt6-qpa-plugins; do
    has "$(field nomira Depends)" "$dep" || fail "nomira Depends lacks $dep"
  done
  for rec in xdg-utils nomira-cli; do
    has "$(field nomira Recommends)" "$rec" || fail "nomira Recommends lacks $rec"
  done
fi

# ---- contents
contents() { dpkg -c "$(deb "$1")" | awk '{print $NF}' | sed 's|^\./|/|'; }
want_cli=(/usr/bin/nomira-cli /usr/share/man/man1/nomira-cli.1.gz
          /usr/share/doc/nomira-cli/copyright /usr/share/doc/nomira-cli/changelog.gz
          /usr/share/doc/nomira-cli/Nomira.help.en.htm /usr/share/doc/nomira-cli/Nomira.help.de.htm)
for example in "$source"/examples/*.nomira.txt; do
  [ -e "$example" ] && want_cli+=("/usr/share/doc/nomira-cli/examples/$(basename "$example")")
done
contents nomira-cli >"$work/contents-cli"
for path in "${want_cli[@]}"; do
  grep -qx "$path" "$work/contents-cli" || fail "$path is not in nomira-cli"
done
if [ "$have_window" = 1 ]; then
  contents nomira >"$work/contents-window"
  for path in /usr/bin/nomira /usr/share/man/man1/nomira.1.gz \
      "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
      /usr/share/icons/hicolor/scalable/apps/nomira.svg \
      /usr/share/icons/hicolor/48x48/apps/nomira.png /usr/share/icons/hicolor/64x64/apps/nomira.png \
      /usr/share/doc/nomira/copyright /usr/share/doc/nomira/changelog.gz; do
    grep -qx "$path" "$work/contents-window" || fail "$path is not in nomira"
  done
fi
# Nothing outside /usr.
if cat "$work"/contents-* | grep -v '^/$' | grep -v '^/usr\(/\|$\)'; then
  fail "files outside /usr (above)"
fi

# ---- Debian's checks: no error and no warning (an override says why in its comment)
debs=()
for p in "${packages[@]}"; do debs+=("$(deb "$p")"); done
if ! lintian --fail-on error,warning "${debs[@]}" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian reports errors or warnings (above)"
fi
grep -E '^[EW]:' "$work/lintian.log" && fail "lintian reports the above"

# ---- installed into a private root, run from there
root=$work/root
for d in "${debs[@]}"; do dpkg -x "$d" "$root" || fail "dpkg -x $d failed"; done
cli=$root/usr/bin/nomira-cli
got=$("$cli" --version) || fail "nomira-cli --version failed"
[ "$got" = "nomira-cli $version" ] || fail "--version says '$got'"
got=$(printf '2^10\nx:=sin(pi/6)*2\n' | "$cli") || fail "nomira-cli failed on piped lines"
[ "$got" = $'1024\n1' ] || fail "piped lines gave '$got'"
for example in "$root"/usr/share/doc/nomira-cli/examples/*.nomira.txt; do
  [ -e "$example" ] || continue
  "$cli" --check "$example" >/dev/null || fail "example $(basename "$example") does not compile"
done

if [ "$have_window" = 1 ]; then
  desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry (above)"
  appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "AppStream metainfo (above)"
  grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo's release is not $version"
  if command -v ldd >/dev/null && ldd "$root/usr/bin/nomira" | grep 'not found'; then
    fail "the installed window misses libraries (above)"
  fi
  # The window opens and shows its log offscreen; it is closed after a moment.
  QT_QPA_PLATFORM=offscreen timeout -s TERM 3 "$root/usr/bin/nomira" >"$work/window.log" 2>&1
  status=$?
  [ "$status" = 124 ] || fail "the installed window ended by itself with $status: $(cat "$work/window.log")"
fi

# ---- the manual pages: valid roff, and nomira-cli(1) names every option --help lists
# and every exit status nomira-cli uses
for p in "${packages[@]}"; do
  page=$root/usr/share/man/man1/$p.1.gz
  zcat "$page" >"$work/$p.1" || fail "$page is not gzip"
  grep -q "^\.TH .*\"nomira $version\"" "$work/$p.1" || fail "$p(1) does not give version $version"
  if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z "$work/$p.1" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $p(1): $warnings"
  fi
done
options=$("$cli" --help | sed -n 's/^  \(-., \)\{0,1\}\(--[a-z-]*\).*/\2/p')
[ -n "$options" ] || fail "no options found in --help"
for option in $options; do
  grep -qF -- "${option//-/\\-}" "$work/nomira-cli.1" || fail "nomira-cli(1) does not describe $option"
done
statuses=$(sed -n 's/.*enum TExit {\(.*\)};.*/\1/p' "$source/cli/options.h" | grep -o '= [0-9]*' | tr -d '= ')
[ -n "$statuses" ] || fail "no exit statuses found in cli/options.h"
sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$work/nomira-cli.1" >"$work/exit-section"
for status in $statuses; do
  grep -qx "\.B $status" "$work/exit-section" || fail "nomira-cli(1) does not describe exit status $status"
done
echo "packages ${packages[*]} checked"
