000100* Synchronized records: binary items after slack bytes.
000200  01  SYNC-RECORD.
000300      05  S-ID              PIC 9(3).
000400      05  S-HALF            PIC S9(4) COMP SYNC.
000500      05  S-TAG             PIC X.
000600      05  S-FULL            PIC S9(9) COMP SYNC.
000700      05  S-CODE            PIC X(3).
000800      05  S-DOUBLE          PIC S9(15) BINARY SYNCHRONIZED.
000900      05  S-GROUP.
001000          10  S-FLAG        PIC X.
001100          10  S-WORD        PIC 9(9) COMP SYNC.
001200      05  S-PAIRS           OCCURS 2 TIMES.
001300          10  S-MARK        PIC X.
001400          10  S-COUNT       PIC S9(4) COMP SYNC.
001500      05  S-TAIL            PIC X.
001600      05  S-NATIVE          PIC S9(9) COMP-5 SYNC.
