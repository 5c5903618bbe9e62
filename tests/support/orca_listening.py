#!/usr/bin/python3
# Orca as the Orca check runs it: its debug log written a line at a time (the stock launcher
# buffers it, so a test could not read an utterance back while it waits for it), its preferences
# in the folder given, and no speech server, so nothing tries to reach a sound device and every
# utterance still goes to the log. It leaves out the stock launcher's search for other Orcas of the
# same user: each check has buses of its own, and one Orca must not refuse to start, or end,
# because another check runs beside it.
#
#     orca_listening.py DEBUG_LOG PREFS_DIR

import sys

from orca import debug
from orca import settings

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
settings.speechFactoryModules = []

from orca import orca

manager = orca.getSettingsManager()
manager.activate(sys.argv[2], {"speechServerFactory": ""})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
