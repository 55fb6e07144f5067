# Customer records to comma-separated lines, the columns cut by gawk itself.
BEGIN { FIELDWIDTHS = "8:30 20 12 10 4" }
{ printf "%7d,\"%s\",\"%s\",%s,%s,EUR,%s\r\n", NR, $1, $2, $3, $4, $5 }
