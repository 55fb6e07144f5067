# The csv job's records to CSV as zel-csv converts them by layout.csv: text trimmed, quoted
# where CSV needs it with its quotes doubled, the numbers rewritten, the dates checked.
BEGIN {
  printf "id,name,city,amount,date,code\r\n"
  split("31 28 31 30 31 30 31 31 30 31 30 31", days_in_month, " ")
}

{
  sub(/\r$/, "")
  printf "%s,%s,%s,%s,%s,%s\r\n", number(substr($0, 1, 8), 0, "id", "1-8"),
         text(substr($0, 9, 30), "name", "9-38"), text(substr($0, 39, 20), "city", "39-58"),
         number(substr($0, 59, 12), 1, "amount", "59-70"), day(substr($0, 71, 10)),
         text(substr($0, 81, 4), "code", "81-84")
}

function bad(value, field, columns, why) {
  printf "convert.awk: %s: record %d, field %s (columns %s): \"%s\" %s\n", FILENAME, NR, field,
         columns, value, why > "/dev/stderr"
  exit 1
}

# Bytes above ASCII are refused, not checked as UTF-8: the records hold none.
function text(s, field, columns) {
  gsub(/^ +| +$/, "", s)
  if (s ~ /[\200-\377]/) bad(s, field, columns, "has bytes that are not ASCII")
  if (s ~ /[",\r\n]/) {
    gsub(/"/, "\"\"", s)
    s = "\"" s "\""
  }
  return s
}

# One sign before or after the digits, leading zeros dropped but one before the point, minus
# zero written as zero, all blanks empty.
function number(s, point_allowed, field, columns,   t, negative, at, whole, places) {
  t = s
  gsub(/^ +| +$/, "", t)
  if (t == "") return ""
  negative = 0
  if (t ~ /^[-+]/) {
    negative = t ~ /^-/
    t = substr(t, 2)
    gsub(/^ +| +$/, "", t)
  } else if (t ~ /[-+]$/) {
    negative = t ~ /-$/
    t = substr(t, 1, length(t) - 1)
    gsub(/^ +| +$/, "", t)
  }
  whole = t
  places = ""
  if (at = index(t, ".")) {
    if (!point_allowed) bad(s, field, columns, "is not a number")
    whole = substr(t, 1, at - 1)
    places = substr(t, at + 1)
  }
  if (whole places == "" || whole ~ /[^0-9]/ || places ~ /[^0-9]/) {
    bad(s, field, columns, "is not a number")
  }
  sub(/^0+/, "", whole)
  if (whole == "") whole = "0"
  if (negative && (whole != "0" || places ~ /[1-9]/)) whole = "-" whole
  return places == "" ? whole : whole "." places
}

# YYYY-MM-DD, a day of the calendar; all blanks or all zeros are empty.
function day(s,   t, zeros, year, month, last) {
  t = s
  gsub(/^ +| +$/, "", t)
  zeros = t
  if (substr(zeros, 5, 1) == "-") zeros = substr(zeros, 1, 4) "0" substr(zeros, 6)
  if (substr(zeros, 8, 1) == "-") zeros = substr(zeros, 1, 7) "0" substr(zeros, 9)
  if (t == "" || zeros ~ /^0+$/) return ""
  if (t !~ /^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/) {
    bad(s, "date", "71-80", "does not read as a date in the format")
  }
  year = substr(t, 1, 4) + 0
  month = substr(t, 6, 2) + 0
  last = days_in_month[month] + (month == 2 && (year % 4 == 0 && year % 100 != 0 || year % 400 == 0))
  if (year < 1 || month < 1 || month > 12 || substr(t, 9, 2) + 0 < 1 || substr(t, 9, 2) + 0 > last) {
    bad(s, "date", "71-80", "is not a day of the calendar")
  }
  return t
}
