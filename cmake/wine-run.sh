#!/bin/sh
# wine-run.sh PROGRAM [ARGUMENT]...: runs a Windows program under wine, in $WINEPREFIX.
#
# A wine server that starts also starts wine's own services, and they keep the standard
# handles of the process that caused them until they leave: whoever reads that process's
# output to its end (ctest, the case runner, test discovery) waits for them, for seconds or
# until the server leaves. So when no server runs, one is started here first, with its
# services holding nothing of ours; it stays until 30 s after its last process.
if wineserver -p30 </dev/null >/dev/null 2>&1; then
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1
fi
exec wine "$@"
