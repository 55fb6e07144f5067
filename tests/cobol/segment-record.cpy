000100* Segments: a company, its departments, their staff, each an
000200* item over the same bytes that SEG-ID tells.
000300  01  SEGMENT-RECORD.
000400      05  SEG-ID            PIC X.
000500      05  SEG-COMPANY.
000600          10  C-ID          PIC 9(4).
000700          10  C-NAME        PIC X(12).
000800          10  C-REVENUE     PIC S9(9)V99 COMP-3.
000900      05  SEG-DEPT          REDEFINES SEG-COMPANY.
001000          10  D-ID          PIC 9(3).
001100          10  D-BUDGET      PIC S9(7) COMP.
001200      05  SEG-STAFF         REDEFINES SEG-COMPANY.
001300          10  P-NAME        PIC X(12).
001400          10  P-SALARY      PIC S9(5)V99.
001500          10  P-HOURS       PIC 9(3) COMP-3.
