# Customer records to comma-separated lines, as bench/jobs/csv/script.zel does it.
{
  printf "%7d,\"%s\",\"%s\",%s,%s,EUR,%s\r\n", NR, substr($0, 9, 30), substr($0, 39, 20),
         substr($0, 59, 12), substr($0, 71, 10), substr($0, 81, 4)
}
