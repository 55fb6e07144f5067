# Customer records to comma-separated lines; "a" keeps the blanks that "A" would strip.
while (<>) {
  my ($name, $city, $amount, $date, $code) = unpack 'x8 a30 a20 a12 a10 a4', $_;
  printf "%7d,\"%s\",\"%s\",%s,%s,EUR,%s\r\n", $., $name, $city, $amount, $date, $code;
}
