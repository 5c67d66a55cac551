#!/usr/bin/env python3
"""Starts Orca for one test session on the private bus the caller set up.

Does what /usr/bin/orca --debug-file does, with two differences that a test needs:
the debug log is written line by line (the test reads it while Orca runs; orca writes
it through a block buffer, so a log read meanwhile ends up to 8 KB behind what was
already spoken, often at "Starting unfocused generation"), and Orca does not refuse to
start because another Orca of the same user runs elsewhere (other test sessions have
their own display and bus).
    orca_session.py DEBUG_LOG PREFS_DIR
"""
import sys

from orca import debug

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1, encoding="utf-8")

from orca import orca  # noqa: E402 (needs the debug settings first)

manager = orca.getSettingsManager()
if not manager:
    sys.exit("orca_session: Orca has no settings manager")
manager.activate(sys.argv[2], {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
