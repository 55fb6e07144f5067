      * Writes records by the copybooks, and beside them each field's
      * value as COBOL shows it: moved to an edited picture, trimmed.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. WRITE-RECORDS.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT TEXT-FILE ASSIGN TO "text.dat"
               ORGANIZATION IS LINE SEQUENTIAL.
           SELECT TEXT-VALUES ASSIGN TO "text-values.txt"
               ORGANIZATION IS LINE SEQUENTIAL.
           SELECT BINARY-FILE ASSIGN TO "binary.dat"
               ORGANIZATION IS SEQUENTIAL.
           SELECT BINARY-VALUES ASSIGN TO "binary-values.txt"
               ORGANIZATION IS LINE SEQUENTIAL.
           SELECT SYNC-FILE ASSIGN TO "sync.dat"
               ORGANIZATION IS SEQUENTIAL.
           SELECT SYNC-VALUES ASSIGN TO "sync-values.txt"
               ORGANIZATION IS LINE SEQUENTIAL.
           SELECT ODO-FILE ASSIGN TO "odo.dat"
               ORGANIZATION IS SEQUENTIAL.
           SELECT ODO-VALUES ASSIGN TO "odo-values.txt"
               ORGANIZATION IS LINE SEQUENTIAL.
           SELECT SEGMENT-FILE ASSIGN TO "segment.dat"
               ORGANIZATION IS SEQUENTIAL.
           SELECT COMPANY-VALUES ASSIGN TO "company-values.txt"
               ORGANIZATION IS LINE SEQUENTIAL.
           SELECT DEPT-VALUES ASSIGN TO "dept-values.txt"
               ORGANIZATION IS LINE SEQUENTIAL.
           SELECT STAFF-VALUES ASSIGN TO "staff-values.txt"
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  TEXT-FILE.
           COPY "text-record.cpy".
       FD  TEXT-VALUES.
       01  TEXT-VALUE-LINE       PIC X(400).
       FD  BINARY-FILE.
           COPY "binary-record.cpy".
       FD  BINARY-VALUES.
       01  BINARY-VALUE-LINE     PIC X(400).
       FD  SYNC-FILE.
           COPY "sync-record.cpy".
       FD  SYNC-VALUES.
       01  SYNC-VALUE-LINE       PIC X(400).
      * Each record as long as its entries: the length before it
      * counts its own bytes alone.
       FD  ODO-FILE
           RECORD IS VARYING IN SIZE FROM 6 TO 41 CHARACTERS.
           COPY "odo-record.cpy".
       FD  ODO-VALUES.
       01  ODO-VALUE-LINE        PIC X(400).
       FD  SEGMENT-FILE.
           COPY "segment-record.cpy".
       FD  COMPANY-VALUES.
       01  COMPANY-VALUE-LINE    PIC X(400).
       FD  DEPT-VALUES.
       01  DEPT-VALUE-LINE       PIC X(400).
       FD  STAFF-VALUES.
       01  STAFF-VALUE-LINE      PIC X(400).
       WORKING-STORAGE SECTION.
       01  I                     PIC 9(3).
       01  K                     PIC 9.
       01  Q                     PIC 9.
       01  W-LINE                PIC X(400).
       01  W-AT                  PIC 9(3).
       01  W-PIECE               PIC X(40).
       01  E-INT                 PIC -(18)9.
       01  E-DEC1                PIC -(9)9.9.
       01  E-DEC2                PIC -(16)9.99.
       01  W-NAMES.
           05  FILLER            PIC X(12) VALUE "Anne O'Neil".
           05  FILLER            PIC X(12) VALUE 'Bob "B" Lee'.
           05  FILLER            PIC X(12) VALUE "Smith, Jo".
           05  FILLER            PIC X(12) VALUE "  Padded".
           05  FILLER            PIC X(12) VALUE "Zed".
           05  FILLER            PIC X(12) VALUE "A;B C".
       01  W-NAME-TABLE REDEFINES W-NAMES.
           05  W-NAME            PIC X(12) OCCURS 6 TIMES.
       01  W-CODES               PIC X(6) VALUE "QRSTUV".
       01  D                     PIC 9.
       01  P                     PIC 9.
      * The keys of the company and the department last written.
       01  W-COMPANY-ID          PIC 9(4).
       01  W-DEPT-ID             PIC 9(3).
       01  W-STEP                PIC S9(5).
       PROCEDURE DIVISION.
           OPEN OUTPUT TEXT-FILE TEXT-VALUES BINARY-FILE BINARY-VALUES
               SYNC-FILE SYNC-VALUES ODO-FILE ODO-VALUES
               SEGMENT-FILE COMPANY-VALUES DEPT-VALUES STAFF-VALUES
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 30
               PERFORM WRITE-TEXT-RECORD
               PERFORM WRITE-BINARY-RECORD
               PERFORM WRITE-SYNC-RECORD
               PERFORM WRITE-ODO-RECORD
           END-PERFORM
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 4
               PERFORM WRITE-COMPANY-RECORD
               PERFORM VARYING D FROM 1 BY 1 UNTIL D > 2
                   PERFORM WRITE-DEPT-RECORD
                   PERFORM VARYING P FROM 1 BY 1
                           UNTIL P > FUNCTION MOD(I + D, 3)
                       PERFORM WRITE-STAFF-RECORD
                   END-PERFORM
               END-PERFORM
           END-PERFORM
           CLOSE TEXT-FILE TEXT-VALUES BINARY-FILE BINARY-VALUES
               SYNC-FILE SYNC-VALUES ODO-FILE ODO-VALUES
               SEGMENT-FILE COMPANY-VALUES DEPT-VALUES STAFF-VALUES
           STOP RUN.

       WRITE-TEXT-RECORD.
           MOVE SPACES TO TEXT-RECORD
           MOVE I TO T-ID
           MOVE W-NAME(FUNCTION MOD(I, 6) + 1) TO T-NAME
           COMPUTE T-BALANCE = (I - 15) * 1234.57
           COMPUTE T-CHANGE = FUNCTION MOD(I * 37, 1000) - 500
           COMPUTE T-RATE = (I - 10) * 3.21
           COMPUTE T-ADJUST = (20 - I) * 0.7
           PERFORM VARYING K FROM 1 BY 1 UNTIL K > 3
               COMPUTE T-MONTHLY(K) =
                   FUNCTION MOD(I * K * 13, 200) - 100
           END-PERFORM
           PERFORM VARYING Q FROM 1 BY 1 UNTIL Q > 2
               PERFORM VARYING K FROM 1 BY 1 UNTIL K > 2
                   COMPUTE T-HITS(Q, K) =
                       FUNCTION MOD(I + Q * 7 + K * 3, 100)
               END-PERFORM
               MOVE W-CODES(FUNCTION MOD(I + Q, 6) + 1:1)
                   TO T-CODE(Q)
           END-PERFORM
           COMPUTE T-OPENED-YEAR = 1990 + I
           COMPUTE T-OPENED-DAY = 101 + I * 10
           COMPUTE T-NET = T-BALANCE / 3
           COMPUTE T-GROSS = FUNCTION ABS(T-BALANCE) * 2
           IF FUNCTION MOD(I, 3) = 0
               MOVE "C" TO T-STATUS
           ELSE
               MOVE "A" TO T-STATUS
           END-IF
           COMPUTE T-COUNT = I * 3
           WRITE TEXT-RECORD

           MOVE SPACES TO W-LINE
           MOVE 1 TO W-AT
           MOVE T-ID TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE T-NAME TO W-PIECE
           PERFORM ADD-PIECE
           MOVE T-BALANCE TO E-DEC2
           MOVE E-DEC2 TO W-PIECE
           PERFORM ADD-PIECE
           MOVE T-CHANGE TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE T-RATE TO E-DEC2
           MOVE E-DEC2 TO W-PIECE
           PERFORM ADD-PIECE
           MOVE T-ADJUST TO E-DEC1
           MOVE E-DEC1 TO W-PIECE
           PERFORM ADD-PIECE
           PERFORM VARYING K FROM 1 BY 1 UNTIL K > 3
               MOVE T-MONTHLY(K) TO E-INT
               MOVE E-INT TO W-PIECE
               PERFORM ADD-PIECE
           END-PERFORM
           PERFORM VARYING Q FROM 1 BY 1 UNTIL Q > 2
               PERFORM VARYING K FROM 1 BY 1 UNTIL K > 2
                   MOVE T-HITS(Q, K) TO E-INT
                   MOVE E-INT TO W-PIECE
                   PERFORM ADD-PIECE
               END-PERFORM
               MOVE T-CODE(Q) TO W-PIECE
               PERFORM ADD-PIECE
           END-PERFORM
           MOVE T-OPENED TO W-PIECE
           PERFORM ADD-PIECE
           MOVE T-NET TO W-PIECE
           PERFORM ADD-PIECE
           MOVE T-GROSS TO W-PIECE
           PERFORM ADD-PIECE
           MOVE T-STATUS TO W-PIECE
           PERFORM ADD-PIECE
           MOVE T-COUNT TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE W-LINE TO TEXT-VALUE-LINE
           WRITE TEXT-VALUE-LINE.

       WRITE-BINARY-RECORD.
           MOVE LOW-VALUES TO BINARY-RECORD
           MOVE I TO B-ID
           MOVE W-NAME(FUNCTION MOD(I + 2, 6) + 1) TO B-NAME
           COMPUTE B-AMOUNT = (I - 12) * 98765.43
           COMPUTE B-COUNT = I * 3001
           COMPUTE B-SMALL = (I - 15) * 1111
           COMPUTE B-MEDIUM = (15 - I) * 66666666
           COMPUTE B-LARGE = (I - 20) * 123456789012.34
           COMPUTE B-UNSIGNED = I * 333
           COMPUTE B-ZONED = (I - 16) * 12.3
           PERFORM VARYING K FROM 1 BY 1 UNTIL K > 2
               COMPUTE B-TOTAL(K) = (I - 14) * K * 2345
           END-PERFORM
           WRITE BINARY-RECORD

           MOVE SPACES TO W-LINE
           MOVE 1 TO W-AT
           MOVE B-ID TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE B-NAME TO W-PIECE
           PERFORM ADD-PIECE
           MOVE B-AMOUNT TO E-DEC2
           MOVE E-DEC2 TO W-PIECE
           PERFORM ADD-PIECE
           MOVE B-COUNT TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE B-SMALL TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE B-MEDIUM TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE B-LARGE TO E-DEC2
           MOVE E-DEC2 TO W-PIECE
           PERFORM ADD-PIECE
           MOVE B-UNSIGNED TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE B-ZONED TO E-DEC1
           MOVE E-DEC1 TO W-PIECE
           PERFORM ADD-PIECE
           PERFORM VARYING K FROM 1 BY 1 UNTIL K > 2
               MOVE B-TOTAL(K) TO E-INT
               MOVE E-INT TO W-PIECE
               PERFORM ADD-PIECE
           END-PERFORM
           MOVE W-LINE TO BINARY-VALUE-LINE
           WRITE BINARY-VALUE-LINE.

       WRITE-SYNC-RECORD.
           MOVE LOW-VALUES TO SYNC-RECORD
           MOVE I TO S-ID
           COMPUTE S-HALF = (I - 15) * 987
           MOVE W-CODES(FUNCTION MOD(I, 6) + 1:1) TO S-TAG
           COMPUTE S-FULL = (15 - I) * 55555555
           MOVE W-NAME(FUNCTION MOD(I, 6) + 1) TO S-CODE
           COMPUTE S-DOUBLE = (I - 17) * 31415926535
           MOVE W-CODES(FUNCTION MOD(I + 3, 6) + 1:1) TO S-FLAG
           COMPUTE S-WORD = I * 44444444
           PERFORM VARYING K FROM 1 BY 1 UNTIL K > 2
               MOVE W-CODES(FUNCTION MOD(I + K, 6) + 1:1) TO S-MARK(K)
               COMPUTE S-COUNT(K) = (I - 13) * K * 777
           END-PERFORM
           MOVE W-CODES(FUNCTION MOD(I + 5, 6) + 1:1) TO S-TAIL
           COMPUTE S-NATIVE = (16 - I) * 12345678
           WRITE SYNC-RECORD

           MOVE SPACES TO W-LINE
           MOVE 1 TO W-AT
           MOVE S-ID TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE S-HALF TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE S-TAG TO W-PIECE
           PERFORM ADD-PIECE
           MOVE S-FULL TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE S-CODE TO W-PIECE
           PERFORM ADD-PIECE
           MOVE S-DOUBLE TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE S-FLAG TO W-PIECE
           PERFORM ADD-PIECE
           MOVE S-WORD TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           PERFORM VARYING K FROM 1 BY 1 UNTIL K > 2
               MOVE S-MARK(K) TO W-PIECE
               PERFORM ADD-PIECE
               MOVE S-COUNT(K) TO E-INT
               MOVE E-INT TO W-PIECE
               PERFORM ADD-PIECE
           END-PERFORM
           MOVE S-TAIL TO W-PIECE
           PERFORM ADD-PIECE
           MOVE S-NATIVE TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE W-LINE TO SYNC-VALUE-LINE
           WRITE SYNC-VALUE-LINE.

      * The entries past the count are no part of the record, and
      * their values are empty.
       WRITE-ODO-RECORD.
           MOVE LOW-VALUES TO ODO-RECORD
           MOVE I TO O-ID
           COMPUTE O-COUNT = FUNCTION MOD(I, 6)
           PERFORM VARYING K FROM 1 BY 1 UNTIL K > O-COUNT
               MOVE W-NAME(FUNCTION MOD(I + K, 6) + 1) TO O-CODE(K)
               COMPUTE O-AMOUNT(K) = (I * K - 12) * 45.67
           END-PERFORM
           WRITE ODO-RECORD

           MOVE SPACES TO W-LINE
           MOVE 1 TO W-AT
           MOVE O-ID TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE O-COUNT TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           PERFORM VARYING K FROM 1 BY 1 UNTIL K > 5
               MOVE SPACES TO W-PIECE
               IF K <= O-COUNT
                   MOVE O-CODE(K) TO W-PIECE
               END-IF
               PERFORM ADD-PIECE
               MOVE SPACES TO W-PIECE
               IF K <= O-COUNT
                   MOVE O-AMOUNT(K) TO E-DEC2
                   MOVE E-DEC2 TO W-PIECE
               END-IF
               PERFORM ADD-PIECE
           END-PERFORM
           MOVE W-LINE TO ODO-VALUE-LINE
           WRITE ODO-VALUE-LINE.

       WRITE-COMPANY-RECORD.
           MOVE LOW-VALUES TO SEGMENT-RECORD
           MOVE "C" TO SEG-ID
           COMPUTE C-ID = I * 1001
           MOVE W-NAME(FUNCTION MOD(I, 6) + 1) TO C-NAME
           COMPUTE C-REVENUE = (I - 2) * 123456789.01
           MOVE C-ID TO W-COMPANY-ID
           WRITE SEGMENT-RECORD

           MOVE SPACES TO W-LINE
           MOVE 1 TO W-AT
           MOVE SEG-ID TO W-PIECE
           PERFORM ADD-PIECE
           MOVE C-ID TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE C-NAME TO W-PIECE
           PERFORM ADD-PIECE
           MOVE C-REVENUE TO E-DEC2
           MOVE E-DEC2 TO W-PIECE
           PERFORM ADD-PIECE
           MOVE W-LINE TO COMPANY-VALUE-LINE
           WRITE COMPANY-VALUE-LINE.

      * A department's row begins with its company's key.
       WRITE-DEPT-RECORD.
           MOVE LOW-VALUES TO SEGMENT-RECORD
           MOVE "D" TO SEG-ID
           COMPUTE D-ID = I * 10 + D
           COMPUTE D-BUDGET = (D * 2 - 3) * I * 250000
           MOVE D-ID TO W-DEPT-ID
           WRITE SEGMENT-RECORD

           MOVE SPACES TO W-LINE
           MOVE 1 TO W-AT
           MOVE W-COMPANY-ID TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE SEG-ID TO W-PIECE
           PERFORM ADD-PIECE
           MOVE D-ID TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE D-BUDGET TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE W-LINE TO DEPT-VALUE-LINE
           WRITE DEPT-VALUE-LINE.

      * A staff row begins with its company's and department's keys.
       WRITE-STAFF-RECORD.
           MOVE LOW-VALUES TO SEGMENT-RECORD
           MOVE "S" TO SEG-ID
           MOVE W-NAME(FUNCTION MOD(I + D + P, 6) + 1) TO P-NAME
      * In steps through a signed item: the mainframe dialect keeps
      * no sign in an unsigned intermediate result.
           COMPUTE W-STEP = I * 7 + D * 3 + P
           SUBTRACT 20 FROM W-STEP
           COMPUTE P-SALARY = W-STEP * 1234.5
           COMPUTE P-HOURS = I * 40 + P
           WRITE SEGMENT-RECORD

           MOVE SPACES TO W-LINE
           MOVE 1 TO W-AT
           MOVE W-COMPANY-ID TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE W-DEPT-ID TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE SEG-ID TO W-PIECE
           PERFORM ADD-PIECE
           MOVE P-NAME TO W-PIECE
           PERFORM ADD-PIECE
           MOVE P-SALARY TO E-DEC2
           MOVE E-DEC2 TO W-PIECE
           PERFORM ADD-PIECE
           MOVE P-HOURS TO E-INT
           MOVE E-INT TO W-PIECE
           PERFORM ADD-PIECE
           MOVE W-LINE TO STAFF-VALUE-LINE
           WRITE STAFF-VALUE-LINE.

      * One value, its blanks around it trimmed, and a bar after it.
       ADD-PIECE.
           STRING FUNCTION TRIM(W-PIECE) DELIMITED BY SIZE
                  "|" DELIMITED BY SIZE
               INTO W-LINE WITH POINTER W-AT.
