      * Payroll record, as the payroll program writes it.
       01  PAY-RECORD.
           05  EMP-ID              PIC 9(6).
           05  EMP-NAME.
               10  LAST-NAME       PIC X(12).
               10  FIRST-NAME      PIC X(8).
           05  DEPT                PIC X(3).
           05  FILLER              PIC X(2).
           05  GROSS-PAY           PIC S9(5)V99.
           05  DEDUCTIONS          PIC S9(4)V99 OCCURS 2 TIMES.
           05  HIRE-DATE           PIC 9(8).
           05  HIRE-PARTS REDEFINES HIRE-DATE.
               10  HIRE-YEAR       PIC 9(4).
               10  HIRE-MMDD       PIC 9(4).
           05  BALANCE             PIC S9(5)V99 SIGN LEADING SEPARATE.
