-- The bill-of-materials export file: one SQLite file per export, holding this one table.
-- Rows are read back in the order they were written (ORDER BY rowid).
CREATE TABLE IF NOT EXISTS "项目数据" (
  "序号" INTEGER,
  "代号" TEXT,
  "名称" TEXT,
  "数量" TEXT,
  "材料" TEXT,
  "备注" TEXT,
  "类别" TEXT,
  "重量" DOUBLE PRECISION,
  "备件数量" TEXT,
  "顺序号" INTEGER
);
