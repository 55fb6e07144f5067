# Customer records to four-line labels, as bench/jobs/labels/script.zel does it.
{
  printf "Record %7d  Id %s\r\n%s\r\n%s %s\r\nAmount %s EUR, due %s\r\n", NR,
         substr($0, 1, 8), substr($0, 9, 30), substr($0, 39, 20), substr($0, 81, 4),
         substr($0, 59, 12), substr($0, 71, 10)
}
