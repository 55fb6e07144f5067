# Stock lines; "a" keeps the blanks that "A" would strip.
while (<>) {
  printf "%s%s%s\r\n", unpack 'a8 x2 a6 a4', $_;
}
