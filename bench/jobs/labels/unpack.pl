# Customer records to four-line labels; "a" keeps the blanks that "A" would strip.
while (<>) {
  my ($id, $name, $city, $amount, $date, $code) = unpack 'a8 a30 a20 a12 a10 a4', $_;
  printf "Record %7d  Id %s\r\n%s\r\n%s %s\r\nAmount %s EUR, due %s\r\n", $., $id, $name,
         $city, $code, $amount, $date;
}
