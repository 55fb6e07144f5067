# Stock lines, as bench/jobs/short/script.zel does it.
{ printf "%s%s%s\r\n", substr($0, 1, 8), substr($0, 11, 6), substr($0, 17, 4) }
