000100* Rate record, as the rating program writes it.                   RATE0001
000200 01  RATE-RECORD.                                                 RATE0002
000300     05  RATE-ID         PIC X(3).                                RATE0003
000400     05  TERM-DAYS       PIC S9(4) COMP SYNC.                     RATE0004
000500     05  RATE            COMP-2 SYNC.                             RATE0005
CHG001     05  LIMIT-K         PIC 9(3)PPP.                             RATE0006
