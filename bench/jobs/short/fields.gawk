# Stock lines, the columns cut by gawk itself; "2:6" skips the store.
BEGIN { FIELDWIDTHS = "8 2:6 4" }
{ printf "%s%s%s\r\n", $1, $2, $3 }
