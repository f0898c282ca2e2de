"""The starter library of technical-requirement sentences (table 技术要求).

Categories list in the order of their first sentence, sentences as written here. "%%C" and
"%%D" are the drawing's codes of the diameter and degree signs; the requirement dialog shows
them as signs. Imported by gen_seed.py.
"""

REQUIREMENTS = [
    ("通用", [
        "未注线性尺寸公差按GB/T 1804-m。",
        "未注形位公差按GB/T 1184-K。",
        "未注倒角C1，未注圆角R2。",
        "锐角倒钝，去除毛刺飞边。",
        "未注角度公差按GB/T 1804-m，即±30'。",
        "未注孔径小于%%C6的孔口倒角C0.5。",
        "螺纹孔口倒角90%%D。",
        "零件加工表面上不应有划痕、擦伤等损伤零件表面的缺陷。",
    ]),
    ("铸件", [
        "铸件不得有砂眼、气孔、缩松、裂纹等缺陷。",
        "铸件应进行时效处理，消除内应力。",
        "未注铸造圆角R3～R5。",
        "未注铸造斜度为1%%D～3%%D。",
        "铸件尺寸公差按GB/T 6414-CT9。",
    ]),
    ("焊接件", [
        "焊缝应平整，不得有夹渣、气孔、裂纹、未焊透等缺陷。",
        "未注焊缝尺寸按GB/T 985.1。",
        "未注焊脚高度K=6。",
        "焊接件未注尺寸公差按GB/T 19804-B。",
        "焊后应进行退火处理，消除焊接应力。",
    ]),
    ("热处理", [
        "调质处理HB220～250。",
        "淬火后回火HRC40～45。",
        "渗碳淬火，渗碳层深度0.8～1.2，HRC58～62。",
        "表面高频淬火HRC48～53，淬硬层深度1～1.5。",
        "去应力退火，加热至550%%D～600%%D保温后随炉冷却。",
    ]),
    ("装配", [
        "装配前所有零件应清洗干净，不得有毛刺、飞边、氧化皮等。",
        "滚动轴承装配时应加注润滑脂。",
        "定位销孔%%C8H7配作。",
        "螺钉、螺栓和螺母紧固时严禁打击或使用不合适的旋具和扳手。",
        "齿轮副装配后接触斑点沿齿高不小于40%，沿齿长不小于50%。",
        "装配后各运动部件应转动灵活，无卡滞现象。",
    ]),
    ("涂装", [
        "涂漆前应清除铁锈、氧化皮、油污等。",
        "非加工表面涂防锈底漆。",
        "外露表面涂灰色面漆两遍。",
        "漆膜应均匀，不得有流挂、起皱、漏涂等缺陷。",
    ]),
]


def t_tech_requirements():
    rows = [[kind, sentence] for kind, sentences in REQUIREMENTS for sentence in sentences]
    return ["类别", "内容"], rows
