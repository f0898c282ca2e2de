"""Sample rows of the desk tools' tables: the notice board (公告牌), the phone book (公司电话)
and the technical vocabulary (科技词汇).

Every row is a sample written by the project and marked as such ("示例" in 公告, in 名称 and in
备注); an installation replaces them with its own. Notices are dated in the past as
"yyyy/mm/dd" text, so no sample shows up as today's notice. Imported by gen_seed.py.
"""

NOTICES = [
    ("2008/01/02", "示例：新年第一个工作日，请各部门检查图纸归档情况。"),
    ("2008/01/02", "示例：标准件库已更新至GB/T最新版本。"),
    ("2008/03/15", "示例：本周五下午进行CAD制图规范培训。"),
    ("2008/06/30", "示例：上半年图纸会签截止日期为今天。"),
    ("2008/10/08", "示例：服务器数据库将于晚上8点维护，请提前保存。"),
]

# Numbers in a range kept for examples, names that are plainly not anyone's.
PHONES = [
    ("总机（示例）", "010-5550-0100"),
    ("技术部（示例）", "010-5550-0111"),
    ("设计一室（示例）", "010-5550-0112"),
    ("设计二室（示例）", "010-5550-0113"),
    ("工艺科（示例）", "010-5550-0121"),
    ("标准化室（示例）", "010-5550-0122"),
    ("档案室（示例）", "010-5550-0131"),
    ("采购部（示例）", "010-5550-0141"),
    ("质量部（示例）", "010-5550-0151"),
    ("某某轴承供应商（示例）", "021-5550-0200"),
]

# English, German (None: none given), Chinese, remark (None: none).
VOCABULARY = [
    ("assembly drawing", "Zusammenbauzeichnung", "装配图", "示例"),
    ("bearing", "Lager", "轴承", "示例"),
    ("bill of materials", "Stückliste", "明细表", "示例：又称材料表"),
    ("bolt", "Schraube", "螺栓", "示例"),
    ("bore", "Bohrung", "孔", "示例"),
    ("centre line", "Mittellinie", "中心线", "示例"),
    ("chamfer", "Fase", "倒角", "示例"),
    ("dimension", "Maß", "尺寸", "示例"),
    ("dimension line", "Maßlinie", "尺寸线", "示例"),
    ("drawing", "Zeichnung", "图样", "示例"),
    ("extension line", "Maßhilfslinie", "尺寸界线", "示例"),
    ("fillet", "Rundung", "圆角", "示例"),
    ("fit", "Passung", "配合", "示例"),
    ("front view", "Vorderansicht", "主视图", "示例"),
    ("gear", "Zahnrad", "齿轮", "示例"),
    ("hatch", "Schraffur", "剖面线", "示例"),
    ("key", "Passfeder", "键", "示例：平键"),
    ("layer", None, "图层", "示例"),
    ("material", "Werkstoff", "材料", None),
    ("nut", "Mutter", "螺母", "示例"),
    ("pin", "Stift", "销", "示例"),
    ("pulley", "Riemenscheibe", "带轮", None),
    ("retaining ring", "Sicherungsring", "挡圈", "示例"),
    ("rivet", "Niet", "铆钉", "示例"),
    ("roller chain", "Rollenkette", "滚子链", "示例"),
    ("scale", "Maßstab", "比例", "示例"),
    ("section", "Schnitt", "剖视", "示例"),
    ("shaft", "Welle", "轴", "示例"),
    ("side view", "Seitenansicht", "左视图", None),
    ("sprocket", "Kettenrad", "链轮", "示例"),
    ("surface roughness", "Oberflächenrauheit", "表面粗糙度", "示例"),
    ("technical requirements", None, "技术要求", "示例"),
    ("thread", "Gewinde", "螺纹", "示例"),
    ("title block", "Schriftfeld", "标题栏", "示例"),
    ("tolerance", "Toleranz", "公差", "示例"),
    ("top view", "Draufsicht", "俯视图", None),
    ("undercut", None, "退刀槽", "示例"),
    ("V-belt", "Keilriemen", "V带", "示例"),
    ("washer", "Unterlegscheibe", "垫圈", "示例"),
]


def t_notices():
    return ["日期", "公告"], [list(r) for r in NOTICES]


def t_phones():
    return ["名称", "电话"], [list(r) for r in PHONES]


def t_vocabulary():
    return ["英文", "德文", "中文", "备注"], [["" if v is None else v for v in r] for r in VOCABULARY]


def check_desk_tables(tables, need):
    for date, text in tables["公告牌"][1]:
        need(len(date) == 10 and date[4] == "/" and date[7] == "/", "公告牌", date, "date as yyyy/mm/dd")
        need("示例" in text, "公告牌", date, "marked as a sample")
    for name, number in tables["公司电话"][1]:
        need(name and number and "示例" in name, "公司电话", name, "name and number, marked as a sample")
    for en, de, zh, remark in tables["科技词汇"][1]:
        need(en and zh, "科技词汇", en, "English and Chinese")
