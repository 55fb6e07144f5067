# Customer records to four-line labels, the columns cut by gawk itself.
BEGIN { FIELDWIDTHS = "8 30 20 12 10 4" }
{
  printf "Record %7d  Id %s\r\n%s\r\n%s %s\r\nAmount %s EUR, due %s\r\n", NR, $1, $2, $3, $6,
         $4, $5
}
