// The layout job in DuckDB: each line read as one column, its fields cut with substr, trimmed
// and cast, written with COPY ... TO a CSV file.
//     node duckdb_layout.js DATA OUT [THREADS]
const { DuckDBInstance } = require('@duckdb/node-api');

async function main() {
  const [data, out, threads] = process.argv.slice(2);
  const options = threads ? { threads: String(threads) } : {};
  const instance = await DuckDBInstance.create(':memory:', options);
  const connection = await instance.connect();
  const quoted = (text) => `'${text.replaceAll("'", "''")}'`;
  await connection.run(`COPY (SELECT
      CAST(trim(substr(line, 1, 8)) AS BIGINT) AS id,
      trim(substr(line, 9, 30)) AS name,
      trim(substr(line, 39, 20)) AS city,
      CAST(trim(substr(line, 59, 12)) AS DECIMAL(12, 2)) AS amount,
      CAST(substr(line, 71, 10) AS DATE) AS date,
      trim(substr(line, 81, 4)) AS code
    FROM read_csv(${quoted(data)}, columns = {'line': 'VARCHAR'}, header = false,
                  auto_detect = false, delim = '\u001f', quote = '', escape = ''))
    TO ${quoted(out)} (FORMAT csv, HEADER)`);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
