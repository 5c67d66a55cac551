#!/usr/bin/env bash
# Builds the Debian package of a configured and built tree with cpack, checks its control
# fields and contents, unpacks it into a private directory (no root, nothing installed
# system-wide) and runs nomira-cli from there.
#   package-test.sh CPACK BUILD_DIR VERSION HAVE_WINDOW CLI_SOURCE
# Exits 77 (skipped) when cpack or the dpkg tools are missing.
set -uo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 CPACK BUILD_DIR VERSION HAVE_WINDOW CLI_SOURCE" >&2
  exit 2
fi
cpack=$1 build=$2 version=$3 have_window=$4 cli_source=$5

for tool in "$cpack" dpkg-deb dpkg; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (tools/install-deps --package installs dpkg-dev, fakeroot, file)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Build the package into the private directory, not next to `make package`'s.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not build the package"
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "built $(basename "$deb")"

# ---- control fields
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = nomira ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
description=$(field Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 2 ] || fail "Description has no long text: $description"
printf '%s\n' "$description" | grep -q '^ *;' && fail "Description shows list separators: $description"
depends=$(field Depends)
echo "Depends: $depends"
need=(libc6)
[ "$have_window" = 1 ] && need+=(libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins)
for dep in "${need[@]}"; do
  printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$dep" ||
    fail "Depends lacks $dep"
done

# ---- contents
dpkg -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
want=(/usr/bin/nomira-cli /usr/share/man/man1/nomira-cli.1.gz)
if [ "$have_window" = 1 ]; then
  want+=(/usr/bin/nomira /usr/share/applications/nomira.desktop
         /usr/share/icons/hicolor/scalable/apps/nomira.svg
         /usr/share/icons/hicolor/64x64/apps/nomira.png
         /usr/share/doc/nomira/Nomira.help.en.htm /usr/share/doc/nomira/Nomira.help.de.htm)
fi
for path in "${want[@]}"; do
  grep -qx "$path" "$work/contents" || fail "$path is not in the package"
done
# Nothing outside /usr, nothing from the build tree.
if grep -v '^/$' "$work/contents" | grep -v '^/usr\(/\|$\)'; then
  fail "files outside /usr (above)"
fi

# ---- installed into a private root, started from there
root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
cli=$root/usr/bin/nomira-cli
got=$("$cli" --version) || fail "nomira-cli --version failed"
[ "$got" = "nomira-cli $version" ] || fail "--version says '$got'"
got=$(printf '2^10\nx:=sin(pi/6)*2\n' | "$cli") || fail "nomira-cli failed on piped lines"
[ "$got" = $'1024\n1' ] || fail "piped lines gave '$got'"
if [ "$have_window" = 1 ] && command -v ldd >/dev/null; then
  if ldd "$root/usr/bin/nomira" | grep 'not found'; then
    fail "the installed window misses libraries (above)"
  fi
fi

# ---- the manual page: valid roff that names every option --help lists and every exit
# status nomira-cli uses
zcat "$root/usr/share/man/man1/nomira-cli.1.gz" >"$work/page.1" || fail "man page is not gzip"
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$work/page.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about the man page: $warnings"
fi
options=$("$cli" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
[ -n "$options" ] || fail "no options found in --help"
for option in $options; do
  grep -qF -- "${option//-/\\-}" "$work/page.1" || fail "man page does not describe $option"
done
statuses=$(sed -n 's/.*enum TExit {\(.*\)};.*/\1/p' "$cli_source" | grep -o '= [0-9]*' | tr -d '= ')
[ -n "$statuses" ] || fail "no exit statuses found in $cli_source"
sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$work/page.1" >"$work/exit-section"
for status in $statuses; do
  grep -qx "\.B $status" "$work/exit-section" || fail "man page does not describe exit status $status"
done

# ---- the desktop entry starts the installed program with the installed icon
if [ "$have_window" = 1 ]; then
  desktop=$root/usr/share/applications/nomira.desktop
  grep -qx 'Exec=nomira' "$desktop" || fail "desktop entry does not start nomira"
  grep -qx 'Icon=nomira' "$desktop" || fail "desktop entry names another icon"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry is not valid"
  fi
fi
echo "package OK"
