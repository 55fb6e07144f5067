      * An account's month-end record: text, zoned, packed and binary
      * numbers, and the twelve months of the year behind it.
       01  ACCOUNT-MONTH-END.
           05  ACCT-ID             PIC X(12).
           05  CUSTOMER-NAME       PIC X(30).
           05  BRANCH-CODE         PIC 9(4).
           05  PRODUCT             PIC X(4).
           05  OPENED-YMD          PIC 9(8).
           05  STATUS-CODE         PIC X.
           05  CURRENCY            PIC X(3).
           05  BALANCE             PIC S9(11)V99 COMP-3.
           05  AVAILABLE           PIC S9(11)V99 COMP-3.
           05  CREDIT-LIMIT        PIC S9(9)V99 COMP-3.
           05  INTEREST-RATE       PIC S9(3)V9(4) COMP-3.
           05  ACCRUED-INTEREST    PIC S9(7)V99.
           05  TXN-COUNT           PIC S9(9) COMP.
           05  OVERDRAFT-DAYS      PIC S9(4) COMP.
           05  RISK-SCORE          PIC S9(3).
           05  FILLER              PIC X(6).
           05  MONTHLY             OCCURS 12 TIMES.
               10  M-DEPOSITS      PIC S9(9)V99 COMP-3.
               10  M-WITHDRAWALS   PIC S9(9)V99 COMP-3.
               10  M-FEES          PIC S9(5)V99.
               10  M-TXNS          PIC S9(4) COMP.
               10  M-END-BALANCE   PIC S9(11)V99 COMP-3.
               10  M-FLAG          PIC X.
               10  M-ATM-COUNT     PIC S9(9) COMP.
               10  M-LARGEST       PIC S9(15)V99 COMP.
