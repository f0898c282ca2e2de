-- The shared tables of KvCAD, for both homes: the local SQLite file and the PostgreSQL
-- catalogue "Kv信息库". Every identifier is double-quoted; numbers are DOUBLE PRECISION,
-- whole numbers INTEGER, everything else TEXT (dates too, as "yyyy-mm-dd" or as the
-- dialogs type them). The few lines that differ between the engines sit between
-- "-- @sqlite" / "-- @postgresql" and "-- @end"; the loader keeps the ones of its engine.
-- Running the script again changes nothing.
--
-- Reference tables carry "序", the row's place in its seed file: lists that show rows "in
-- table order" sort by it, so both engines list the same rows the same way. A program that
-- adds a row to such a table gives it the next "序".

-- material names offered by the own-part dialog
CREATE TABLE IF NOT EXISTS "材料名称" (
  "序" INTEGER NOT NULL,
  "材料名称" TEXT
);

-- classes of purchased parts
CREATE TABLE IF NOT EXISTS "外购件分类编码" (
  "序" INTEGER NOT NULL,
  "大类" TEXT,
  "小类" TEXT,
  "说明" TEXT,
  "编码" TEXT
);

-- standard-part catalogue
CREATE TABLE IF NOT EXISTS "标件信息" (
  "序" INTEGER NOT NULL,
  "标件种类" TEXT,
  "标件名称" TEXT,
  "标件代号" TEXT
);

-- technical-requirement sentences by category
CREATE TABLE IF NOT EXISTS "技术要求" (
  "序" INTEGER NOT NULL,
  "类别" TEXT,
  "内容" TEXT
);

-- limits and fits; the deviations stay text so their printed decimals survive
CREATE TABLE IF NOT EXISTS "公差信息" (
  "序" INTEGER NOT NULL,
  "直径最小值" DOUBLE PRECISION,
  "直径最大值" DOUBLE PRECISION,
  "公差带名" TEXT,
  "类型" TEXT,
  "上公差" TEXT,
  "下公差" TEXT
);

-- metric threads, coarse and fine
CREATE TABLE IF NOT EXISTS "普通螺纹基本尺寸" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "kind" TEXT,
  "p" DOUBLE PRECISION,
  "dj" DOUBLE PRECISION
);

-- countersinks
CREATE TABLE IF NOT EXISTS "沉头用沉孔尺寸" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "kind" TEXT,
  "d1" DOUBLE PRECISION,
  "d2" DOUBLE PRECISION,
  "t" DOUBLE PRECISION
);

-- counterbores
CREATE TABLE IF NOT EXISTS "圆柱及六角头用沉孔尺寸" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "kind" TEXT,
  "d1" DOUBLE PRECISION,
  "d2" DOUBLE PRECISION,
  "t" DOUBLE PRECISION
);

-- hexagon head bolts
CREATE TABLE IF NOT EXISTS "GB5782_5783" (
  "序" INTEGER NOT NULL,
  "kind" TEXT,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "b" DOUBLE PRECISION,
  "k" DOUBLE PRECISION,
  "s" DOUBLE PRECISION,
  "dj" DOUBLE PRECISION
);

-- socket head cap screws
CREATE TABLE IF NOT EXISTS "GB70" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "b" DOUBLE PRECISION,
  "dk" DOUBLE PRECISION,
  "k" DOUBLE PRECISION,
  "s" DOUBLE PRECISION,
  "t" DOUBLE PRECISION
);

-- set screws, cone and cup point
CREATE TABLE IF NOT EXISTS "GB71_78_80" (
  "序" INTEGER NOT NULL,
  "kind" TEXT,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "dt" DOUBLE PRECISION,
  "n" DOUBLE PRECISION,
  "t" DOUBLE PRECISION
);

-- set screws, dog point
CREATE TABLE IF NOT EXISTS "GB75_79" (
  "序" INTEGER NOT NULL,
  "kind" TEXT,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "dp" DOUBLE PRECISION,
  "s" DOUBLE PRECISION,
  "t" DOUBLE PRECISION,
  "z" DOUBLE PRECISION,
  "djz" DOUBLE PRECISION
);

-- countersunk cross recessed screws
CREATE TABLE IF NOT EXISTS "GB819" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "k" DOUBLE PRECISION,
  "dk" DOUBLE PRECISION
);

-- cup head square neck bolts
CREATE TABLE IF NOT EXISTS "GB14_801" (
  "序" INTEGER NOT NULL,
  "kind" TEXT,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "dk" DOUBLE PRECISION,
  "k" DOUBLE PRECISION,
  "c" DOUBLE PRECISION,
  "f" DOUBLE PRECISION,
  "b" DOUBLE PRECISION
);

-- pan head cross recessed screws
CREATE TABLE IF NOT EXISTS "GB818" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "c" DOUBLE PRECISION,
  "da" DOUBLE PRECISION,
  "t" DOUBLE PRECISION,
  "rf" DOUBLE PRECISION,
  "k" DOUBLE PRECISION,
  "dk" DOUBLE PRECISION
);

-- hexalobular countersunk screws
CREATE TABLE IF NOT EXISTS "GB2673" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "k" DOUBLE PRECISION,
  "dk" DOUBLE PRECISION,
  "a" DOUBLE PRECISION,
  "t" DOUBLE PRECISION,
  "b" DOUBLE PRECISION,
  "r" DOUBLE PRECISION
);

-- rolling bearings by type and series
CREATE TABLE IF NOT EXISTS "轴承结构参数" (
  "序" INTEGER NOT NULL,
  "类型" TEXT,
  "系列号" TEXT,
  "d" DOUBLE PRECISION,
  "da" DOUBLE PRECISION,
  "b" DOUBLE PRECISION,
  "r" DOUBLE PRECISION
);

-- deep groove ball bearings with snap-ring groove
CREATE TABLE IF NOT EXISTS "轴承60000N" (
  "序" INTEGER NOT NULL,
  "系列号" TEXT,
  "d" DOUBLE PRECISION,
  "da" DOUBLE PRECISION,
  "b" DOUBLE PRECISION,
  "r" DOUBLE PRECISION,
  "d3" DOUBLE PRECISION,
  "c" DOUBLE PRECISION,
  "b1" DOUBLE PRECISION,
  "r0" DOUBLE PRECISION
);

-- tapered roller bearings
CREATE TABLE IF NOT EXISTS "轴承30000" (
  "序" INTEGER NOT NULL,
  "系列号" TEXT,
  "d" DOUBLE PRECISION,
  "da" DOUBLE PRECISION,
  "b" DOUBLE PRECISION,
  "c" DOUBLE PRECISION,
  "t" DOUBLE PRECISION,
  "r" DOUBLE PRECISION
);

-- needle roller bearings
CREATE TABLE IF NOT EXISTS "轴承滚针" (
  "序" INTEGER NOT NULL,
  "系列号" TEXT,
  "d" DOUBLE PRECISION,
  "b" DOUBLE PRECISION,
  "da" DOUBLE PRECISION,
  "r" DOUBLE PRECISION,
  "有无内圈" TEXT
);

-- circlips for bores
CREATE TABLE IF NOT EXISTS "GB8931" (
  "序" INTEGER NOT NULL,
  "d0" DOUBLE PRECISION,
  "Da" DOUBLE PRECISION,
  "c" DOUBLE PRECISION,
  "d" DOUBLE PRECISION,
  "Alfa" DOUBLE PRECISION,
  "R" DOUBLE PRECISION,
  "d1" DOUBLE PRECISION,
  "r1" DOUBLE PRECISION,
  "r2" DOUBLE PRECISION
);

-- circlips for shafts; L is the width over the lugs
CREATE TABLE IF NOT EXISTS "GB8941" (
  "序" INTEGER NOT NULL,
  "d0" DOUBLE PRECISION,
  "df" DOUBLE PRECISION,
  "D" DOUBLE PRECISION,
  "c" DOUBLE PRECISION,
  "L" DOUBLE PRECISION,
  "R" DOUBLE PRECISION,
  "B1" DOUBLE PRECISION,
  "B2" DOUBLE PRECISION,
  "r1" DOUBLE PRECISION,
  "d1" DOUBLE PRECISION,
  "r2" DOUBLE PRECISION,
  "R3" DOUBLE PRECISION
);

-- plain washers
CREATE TABLE IF NOT EXISTS "GB971" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "d1" DOUBLE PRECISION,
  "d2" DOUBLE PRECISION,
  "h" DOUBLE PRECISION
);

-- spring washers
CREATE TABLE IF NOT EXISTS "GB93" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "da" DOUBLE PRECISION,
  "s" DOUBLE PRECISION,
  "m" DOUBLE PRECISION
);

-- shoulder rings
CREATE TABLE IF NOT EXISTS "GB886" (
  "序" INTEGER NOT NULL,
  "kind" TEXT,
  "d" DOUBLE PRECISION,
  "d0" DOUBLE PRECISION,
  "h" DOUBLE PRECISION
);

-- taper and parallel pins
CREATE TABLE IF NOT EXISTS "GB117_118_119" (
  "序" INTEGER NOT NULL,
  "kind" TEXT,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "a" DOUBLE PRECISION
);

-- threaded parallel pins
CREATE TABLE IF NOT EXISTS "GB878" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "b" DOUBLE PRECISION,
  "n" DOUBLE PRECISION,
  "t" DOUBLE PRECISION,
  "x" DOUBLE PRECISION,
  "c" DOUBLE PRECISION
);

-- flat keys
CREATE TABLE IF NOT EXISTS "GB1096" (
  "序" INTEGER NOT NULL,
  "b" DOUBLE PRECISION,
  "h" DOUBLE PRECISION,
  "L" TEXT,
  "c" DOUBLE PRECISION
);

-- hexagon nuts
CREATE TABLE IF NOT EXISTS "GB6170_6172" (
  "序" INTEGER NOT NULL,
  "kind" TEXT,
  "d" DOUBLE PRECISION,
  "m" DOUBLE PRECISION,
  "s" DOUBLE PRECISION,
  "dj" DOUBLE PRECISION
);

-- round nuts; d is the text D×P
CREATE TABLE IF NOT EXISTS "GB810_812" (
  "序" INTEGER NOT NULL,
  "kind" TEXT,
  "d" TEXT,
  "dk" DOUBLE PRECISION,
  "d1" DOUBLE PRECISION,
  "m" DOUBLE PRECISION,
  "n" DOUBLE PRECISION,
  "t" DOUBLE PRECISION,
  "c" DOUBLE PRECISION,
  "dj" DOUBLE PRECISION
);

-- round head and countersunk rivets
CREATE TABLE IF NOT EXISTS "GB867_869" (
  "序" INTEGER NOT NULL,
  "kind" TEXT,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "dk" DOUBLE PRECISION,
  "b" DOUBLE PRECISION
);

-- raised countersunk rivets
CREATE TABLE IF NOT EXISTS "GB870" (
  "序" INTEGER NOT NULL,
  "d" DOUBLE PRECISION,
  "L" TEXT,
  "dk" DOUBLE PRECISION,
  "b" DOUBLE PRECISION,
  "k" DOUBLE PRECISION,
  "w" DOUBLE PRECISION
);

-- notices; 日期 is the text yyyy/mm/dd
CREATE TABLE IF NOT EXISTS "公告牌" (
  "序" INTEGER NOT NULL,
  "日期" TEXT,
  "公告" TEXT
);

-- phone book
CREATE TABLE IF NOT EXISTS "公司电话" (
  "序" INTEGER NOT NULL,
  "名称" TEXT,
  "电话" TEXT
);

-- technical vocabulary
CREATE TABLE IF NOT EXISTS "科技词汇" (
  "序" INTEGER NOT NULL,
  "英文" TEXT,
  "德文" TEXT,
  "中文" TEXT,
  "备注" TEXT
);

-- roller chains
CREATE TABLE IF NOT EXISTS "滚子链工况系数" (
  "序" INTEGER NOT NULL,
  "动力类型" TEXT,
  "载荷类型" TEXT,
  "工况系数" DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS "滚子链规格" (
  "序" INTEGER NOT NULL,
  "链号" TEXT,
  "节距" DOUBLE PRECISION,
  "极限拉伸载荷" DOUBLE PRECISION,
  "质量" DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS "滚子链轮毂孔最大许用直径" (
  "序" INTEGER NOT NULL,
  "节距" DOUBLE PRECISION,
  "齿数" DOUBLE PRECISION,
  "最大许用直径" DOUBLE PRECISION
);

-- V-belts; 型号 of the two series tables is a '/'-prefixed type list
CREATE TABLE IF NOT EXISTS "V型带工况系数" (
  "序" INTEGER NOT NULL,
  "工作机类型" TEXT,
  "每天工作小时数" TEXT,
  "载荷类型" TEXT,
  "工况系数" DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS "V型带基准直径" (
  "序" INTEGER NOT NULL,
  "型号" TEXT,
  "直径" DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS "V型带基准长度" (
  "序" INTEGER NOT NULL,
  "型号" TEXT,
  "长度" TEXT
);

CREATE TABLE IF NOT EXISTS "V型带额定功率" (
  "序" INTEGER NOT NULL,
  "型号" TEXT,
  "小轮直径" DOUBLE PRECISION,
  "小轮转速" DOUBLE PRECISION,
  "额定功率" DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS "V型带额定功率增量" (
  "序" INTEGER NOT NULL,
  "型号" TEXT,
  "最小传动比" DOUBLE PRECISION,
  "最大传动比" DOUBLE PRECISION,
  "小轮转速" DOUBLE PRECISION,
  "额定功率增量" DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS "V型带包角系数" (
  "序" INTEGER NOT NULL,
  "小轮包角" DOUBLE PRECISION,
  "包角系数" DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS "V型带长度系数" (
  "序" INTEGER NOT NULL,
  "型号" TEXT,
  "基准长度" DOUBLE PRECISION,
  "长度系数" DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS "V型带每米重量" (
  "序" INTEGER NOT NULL,
  "型号" TEXT,
  "重量" DOUBLE PRECISION
);

-- Product data: written by the commands, empty after set-up.

-- One row per part or drawing code. The column order is shown to users (register search).
CREATE TABLE IF NOT EXISTS "零件属性" (
  "代号" TEXT NOT NULL PRIMARY KEY,
  "名称" TEXT,
  "材料" TEXT,
  "重量" TEXT,
  "类型" TEXT,
  "备注" TEXT,
  "外购" INTEGER,
  "底漆" INTEGER,
  "打腻子" INTEGER,
  "涂漆" INTEGER,
  "涂漆备注" TEXT,
  "涂漆件" INTEGER DEFAULT 0,
  "设计" TEXT,
  "校对" TEXT,
  "主管设计" TEXT,
  "审定" TEXT,
  "标准审查" TEXT,
  "工艺审查" TEXT,
  "日期" TEXT,
  "比例" TEXT,
  "编码" TEXT,
  "幅面" TEXT,
  "页数" TEXT,
  "图样" TEXT,
  "图纸类型" TEXT,
  "入库帐号" TEXT,
  "读" TEXT,
  "写" TEXT,
  "删" TEXT,
  "改" TEXT
);

-- The child nodes of every checked-in assembly; "结点编号" numbers them in check-in order.
CREATE TABLE IF NOT EXISTS "产品结构" (
  "结合部代号" TEXT,
  "结点代号" TEXT,
  "结点类型" TEXT,
  "结点序号" INTEGER,
  "结点数量" TEXT,
  "借用件" TEXT,
  "备注" TEXT,
  "顺序号" INTEGER,
  "备件数量" TEXT,
  "结点编码" TEXT,
-- @sqlite
  "结点编号" INTEGER PRIMARY KEY AUTOINCREMENT
-- @postgresql
  "结点编号" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY
-- @end
);
CREATE INDEX IF NOT EXISTS "产品结构_结合部代号" ON "产品结构" ("结合部代号");
CREATE INDEX IF NOT EXISTS "产品结构_结点代号" ON "产品结构" ("结点代号");

-- One row per checked-in assembly; "入库密码" holds the 118-character salted hash.
CREATE TABLE IF NOT EXISTS "产品结构入库人员信息表" (
  "结合部代号" TEXT NOT NULL PRIMARY KEY,
  "入库者" TEXT,
  "入库帐号" TEXT,
  "入库密码" TEXT,
  "入库时间" TEXT,
  "备注" TEXT
);

-- One card per product; dates as typed, yyyy/mm/dd.
CREATE TABLE IF NOT EXISTS "产品档案库" (
  "代号" TEXT NOT NULL PRIMARY KEY,
  "名称" TEXT,
  "立项时间" TEXT,
  "预计完成时间" TEXT,
  "实际完成时间" TEXT,
  "设计主管SID" TEXT,
  "工艺主管SID" TEXT,
  "电气主管SID" TEXT,
  "主要性能指标" TEXT,
  "主要技术特点" TEXT,
  "备注" TEXT,
  "入库帐号" TEXT,
  "读" TEXT,
  "写" TEXT,
  "删" TEXT,
  "改" TEXT,
  "入库时间" TEXT
);

-- Business cards; the column order is the search dialog's field list.
CREATE TABLE IF NOT EXISTS "名片信息" (
-- @sqlite
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
-- @postgresql
  "ID" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
-- @end
  "录入人" TEXT,
  "录入日期" TEXT,
  "姓名" TEXT,
  "性别" TEXT,
  "职务" TEXT,
  "职称" TEXT,
  "单位名称" TEXT,
  "单位地址" TEXT,
  "单位电话" TEXT,
  "单位邮编" TEXT,
  "宅电" TEXT,
  "手机" TEXT,
  "传真" TEXT,
  "Mail" TEXT,
  "类型" TEXT,
  "备注" TEXT
);

-- Size keys: a lookup by size reads the first row, so a second row with the same key would be
-- silently ignored or picked at random. One coarse pitch per diameter, any number of fine ones.
CREATE UNIQUE INDEX IF NOT EXISTS "普通螺纹基本尺寸_d_p" ON "普通螺纹基本尺寸" ("d", "p");
CREATE UNIQUE INDEX IF NOT EXISTS "普通螺纹基本尺寸_粗牙" ON "普通螺纹基本尺寸" ("d") WHERE "kind" = '粗';
CREATE UNIQUE INDEX IF NOT EXISTS "沉头用沉孔尺寸_kind_d" ON "沉头用沉孔尺寸" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "圆柱及六角头用沉孔尺寸_kind_d" ON "圆柱及六角头用沉孔尺寸" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB5782_5783_kind_d" ON "GB5782_5783" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB70_d" ON "GB70" ("d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB71_78_80_kind_d" ON "GB71_78_80" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB75_79_kind_d" ON "GB75_79" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB819_d" ON "GB819" ("d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB14_801_kind_d" ON "GB14_801" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB818_d" ON "GB818" ("d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB2673_d" ON "GB2673" ("d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB8931_d0" ON "GB8931" ("d0");
CREATE UNIQUE INDEX IF NOT EXISTS "GB8941_d0" ON "GB8941" ("d0");
CREATE UNIQUE INDEX IF NOT EXISTS "GB971_d" ON "GB971" ("d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB93_d" ON "GB93" ("d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB886_kind_d" ON "GB886" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB117_118_119_kind_d" ON "GB117_118_119" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB878_d" ON "GB878" ("d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB1096_b_h" ON "GB1096" ("b", "h");
-- the key command finds the height by the width alone
CREATE UNIQUE INDEX IF NOT EXISTS "GB1096_b" ON "GB1096" ("b");
CREATE UNIQUE INDEX IF NOT EXISTS "GB6170_6172_kind_d" ON "GB6170_6172" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB810_812_kind_d" ON "GB810_812" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB867_869_kind_d" ON "GB867_869" ("kind", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "GB870_d" ON "GB870" ("d");
CREATE UNIQUE INDEX IF NOT EXISTS "轴承结构参数_类型_系列号_d" ON "轴承结构参数" ("类型", "系列号", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "轴承60000N_系列号_d" ON "轴承60000N" ("系列号", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "轴承30000_系列号_d" ON "轴承30000" ("系列号", "d");
CREATE UNIQUE INDEX IF NOT EXISTS "轴承滚针_系列号_d_b" ON "轴承滚针" ("系列号", "d", "b");
CREATE UNIQUE INDEX IF NOT EXISTS "公差信息_公差带名_类型_直径最小值" ON "公差信息" ("公差带名", "类型", "直径最小值");
-- The round nuts are found by the text before "×" (the nominal diameter of "16×1.5").
-- @sqlite
CREATE UNIQUE INDEX IF NOT EXISTS "GB810_812_kind_nominal" ON "GB810_812"
  ("kind", substr("d", 1, instr("d", '×') - 1));
-- @postgresql
CREATE UNIQUE INDEX IF NOT EXISTS "GB810_812_kind_nominal" ON "GB810_812"
  ("kind", split_part("d", '×', 1));
-- @end
-- The chain and V-belt design tables: one row per key; the series tables one row per value,
-- listing its types.
CREATE UNIQUE INDEX IF NOT EXISTS "滚子链工况系数_动力类型_载荷类型" ON "滚子链工况系数" ("动力类型", "载荷类型");
CREATE UNIQUE INDEX IF NOT EXISTS "滚子链规格_链号" ON "滚子链规格" ("链号");
CREATE UNIQUE INDEX IF NOT EXISTS "滚子链轮毂孔最大许用直径_节距_齿数" ON "滚子链轮毂孔最大许用直径" ("节距", "齿数");
CREATE UNIQUE INDEX IF NOT EXISTS "V型带工况系数_类型_时数_载荷" ON "V型带工况系数" ("工作机类型", "每天工作小时数", "载荷类型");
CREATE UNIQUE INDEX IF NOT EXISTS "V型带基准直径_直径" ON "V型带基准直径" ("直径");
CREATE UNIQUE INDEX IF NOT EXISTS "V型带基准长度_长度" ON "V型带基准长度" ("长度");
CREATE UNIQUE INDEX IF NOT EXISTS "V型带额定功率_型号_小轮直径_小轮转速" ON "V型带额定功率" ("型号", "小轮直径", "小轮转速");
CREATE UNIQUE INDEX IF NOT EXISTS "V型带额定功率增量_型号_最小传动比_小轮转速" ON "V型带额定功率增量" ("型号", "最小传动比", "小轮转速");
CREATE UNIQUE INDEX IF NOT EXISTS "V型带包角系数_小轮包角" ON "V型带包角系数" ("小轮包角");
CREATE UNIQUE INDEX IF NOT EXISTS "V型带长度系数_型号_基准长度" ON "V型带长度系数" ("型号", "基准长度");
CREATE UNIQUE INDEX IF NOT EXISTS "V型带每米重量_型号" ON "V型带每米重量" ("型号");

-- @postgresql
-- Text compares and sorts by code point, as SQLite's BINARY does, whatever the
-- collation the server database was created with.
DO $$
DECLARE c record;
BEGIN
  FOR c IN SELECT table_name, column_name FROM information_schema.columns
           WHERE table_schema = current_schema() AND data_type = 'text'
             AND coalesce(collation_name, '') <> 'C'
  LOOP
    EXECUTE format('ALTER TABLE %I ALTER COLUMN %I TYPE text COLLATE "C"',
                   c.table_name, c.column_name);
  END LOOP;
END
$$;
-- @end
