000100* Text records: DISPLAY fields, zoned and separate signs,
000200* OCCURS, REDEFINES, FILLER and edited numbers.
000300  01  TEXT-RECORD.                                                TEXTREC
000400      05  T-ID              PIC 9(4).
000500      05  T-NAME            PIC X(12).
000600      05  T-BALANCE         PIC S9(5)V99.                         TEXTREC
000700      05  T-CHANGE          PIC S9(3) SIGN IS LEADING.
000800      05  T-RATE            PIC S9(3)V99
000900                            SIGN TRAILING SEPARATE CHARACTER.
001000      05  T-ADJUST          PIC S9(2)V9 SIGN LEADING SEPARATE.
001100      05  FILLER            PIC X(2).
001200      05  T-MONTHLY         PIC S9(3) OCCURS 3 TIMES.
001300      05  T-QUARTER         OCCURS 2 TIMES.
001400          10  T-HITS        PIC 9(2) OCCURS 2 TIMES.
001500          10  T-CODE        PIC X.
001600      05  T-OPENED          PIC X(8).
001700      05  T-OPENED-PARTS    REDEFINES T-OPENED.
001800          10  T-OPENED-YEAR PIC 9(4).
001900          10  T-OPENED-DAY  PIC 9(4).
002000      05  T-NET             PIC -(5)9.99.
002100      05  T-GROSS           PIC ZZ,ZZ9.99.
002200      05  T-STATUS          PIC X.
002300          88  T-ACTIVE      VALUE "A".
002400      05  T-COUNT           PIC 9(3).
