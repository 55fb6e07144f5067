      * A customer, then each of its policies, each followed by its
      * claims: REC-TYPE tells which part of the record holds them.
       01  EXTRACT-RECORD.
           05  REC-TYPE              PIC X.
           05  CUSTOMER-SEG.
               10  CUST-ID           PIC 9(6).
               10  CUST-NAME         PIC X(20).
               10  CUST-SINCE        PIC 9(8).
           05  POLICY-SEG REDEFINES CUSTOMER-SEG.
               10  POLICY-NO         PIC X(8).
               10  PRODUCT           PIC X(4).
               10  PREMIUM           PIC S9(5)V99
                                     SIGN LEADING SEPARATE.
           05  CLAIM-SEG REDEFINES CUSTOMER-SEG.
               10  CLAIM-NO          PIC X(8).
               10  CLAIM-DATE        PIC 9(8).
               10  AMOUNT            PIC 9(7)V99.
               10  STATUS            PIC X.
