// The layout job in polars' streaming engine: each line read as one column, its fields sliced,
// stripped and cast strictly (a value that does not read fails the run rather than becoming an
// empty field), from scanCSV to sinkCSV.
//     node polars_layout.js DATA.csv OUT
// The data file's name must end in .csv: polars reads another string as CSV text.
const pl = require('nodejs-polars');

const [data, out] = process.argv.slice(2);
const line = pl.col('line');
const text = (start, length) => line.str.slice(start, length).str.stripChars();
pl.scanCSV(data, { hasHeader: false, sep: '\x1f', quoteChar: '\x1e', schema: { line: pl.Utf8 } })
  .select(
    text(0, 8).cast(pl.Int64, true).alias('id'),
    text(8, 30).alias('name'),
    text(38, 20).alias('city'),
    text(58, 12).cast(pl.Float64, true).alias('amount'),
    line.str.slice(70, 10).str.strptime(pl.Date, '%Y-%m-%d').alias('date'),
    text(80, 4).alias('code'),
  )
  .sinkCSV(out)
  .collectSync();
