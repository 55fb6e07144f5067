000100* Binary records: packed and binary numbers, fixed length.
000200  01  BINARY-RECORD.
000300      05  B-ID              PIC 9(4).
000400      05  B-NAME            PIC X(8).
000500      05  B-AMOUNT          PIC S9(7)V99 COMP-3.
000600      05  B-COUNT           PIC 9(5) PACKED-DECIMAL.
000700      05  B-SMALL           PIC S9(4) COMP.
000800      05  B-MEDIUM          PIC S9(9) USAGE IS BINARY.
000900      05  B-LARGE           PIC S9(15)V99 COMP-4.
001000      05  B-UNSIGNED        PIC 9(4) COMP.
001100      05  B-ZONED           PIC S9(3)V9.
001200      05  FILLER            PIC X(3).
001300      05  B-TOTALS          USAGE COMP-3 OCCURS 2 TIMES.
001400          10  B-TOTAL       PIC S9(5).
