      * An order and its lines: as many as LINE-COUNT says, from 1 to 4.
       01  ORDER-REC.
           05  ORDER-ID        PIC X(6).
           05  ORDER-DATE      PIC 9(8).
           05  LINE-COUNT      PIC S9(4) COMP.
           05  ORDER-LINE      OCCURS 1 TO 4 TIMES
                               DEPENDING ON LINE-COUNT.
               10  SKU         PIC X(5).
               10  QTY         PIC 9(3).
               10  PRICE       PIC S9(5)V99 COMP-3.
           05  ORDER-TOTAL     PIC S9(7)V99 COMP-3.
