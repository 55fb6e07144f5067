000100* Variable records: as many entries as O-COUNT says, none to 5.
000200  01  ODO-RECORD.
000300      05  O-ID              PIC 9(4).
000400      05  O-COUNT           PIC S9(4) COMP.
000500      05  O-ENTRY           OCCURS 0 TO 5 TIMES
000600                            DEPENDING ON O-COUNT.
000700          10  O-CODE        PIC X(3).
000800          10  O-AMOUNT      PIC S9(5)V99 COMP-3.
