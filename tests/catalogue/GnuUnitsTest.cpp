// Every factor of the shipped catalogue that GNU units also knows, checked against GNU
// units run as a real process: agreement to 1E-12 relative. Where GNU units holds another
// value (a historical 市制 unit, an older definition), the table says so, the catalogue
// must hold the statutory value instead, and GNU units' value must indeed differ.
#include "CatalogueTestSupport.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using namespace metrivo;

namespace {

// One row of kTable. Without Statutory, GNU units' value must match the catalogue. With it, the
// Statutory value must match and the Gnu value must not.
struct GnuName {
    const char *Unit; // the catalogue's name
    const char *Gnu;  // a GNU units expression for the same unit
    // Set where GNU units' value is not today's: the value the catalogue holds instead
    // (a GNU units expression), and why.
    const char *Statutory = nullptr;
    // Only shown in failure messages.
    const char *Why = nullptr;
};

// Base is the target of every conversion in the category, so each catalogue Factor compared
// against it must be that unit's value in this same base.
struct GnuCategory {
    const char *Category;
    const char *Base; // the category's base unit in GNU units
    std::vector<GnuName> Units;
};

// The bound on |gnu − catalogue| / |catalogue|. For the factor 1609.344, a difference of about
// 1.6e-9 is still allowed.
constexpr double kTolerance = 1e-12;

// clang-format off
const std::vector<GnuCategory> kTable = {
    {"长度", "m", {
        {"米", "m"},
        {"千米", "km"},
        {"厘米", "cm"},
        {"毫米", "mm"},
        {"英里", "mile"},
        {"英尺", "ft"},
        {"英寸", "inch"},
        {"码", "yard"},
        {"海里", "nauticalmile"},
        {"市里", "li", "500 m", "GNU units 的 li 是旧值 10/27.8 英里; 市里按 1959 年命令为 500 米"},
        {"分米", "dm"},
        {"微米", "micron"},
        {"纳米", "nm"},
        {"台尺", "taichi"},
        {"台寸", "taicun"},
        {"光年", "lightyear"},
        {"天文单位", "au"},
        {"秒差距", "parsec", "648000 au / pi", "GNU units 按 au/tan(1 角秒); IAU 2015 B2 定为 648000/π au"},
        {"千秒差距", "kiloparsec", "648000000 au / pi", "GNU units 按 au/tan(1 角秒); IAU 2015 B2 定为 648000/π au"},
        {"兆秒差距", "megaparsec", "648000000000 au / pi", "GNU units 按 au/tan(1 角秒); IAU 2015 B2 定为 648000/π au"},
        {"埃", "angstrom"},
        {"皮米", "pm"},
        {"飞米", "fermi"},
        {"密耳", "mil"},
        {"手", "hand"},
        {"英寻", "fathom"},
        {"杆", "rod"},
        {"链", "chain"},
        {"弗隆", "furlong"},
        {"美制测量英尺", "surveyfoot"},
        {"美制测量英里", "surveymile"},
        {"英制海里", "brnauticalmile"},
        {"机架单位", "U"},
    }},
    {"面积", "m^2", {
        {"平方米", "m^2"},
        {"平方千米", "km^2"},
        {"公顷", "hectare"},
        {"平方厘米", "cm^2"},
        {"平方毫米", "mm^2"},
        {"平方英尺", "ft^2"},
        {"平方英寸", "inch^2"},
        {"平方码", "yard^2"},
        {"英亩", "acre"},
        {"平方英里", "mile^2"},
        {"坪", "ping"},
        {"甲", "jia"},
        {"台分", "fen"},
        {"平方分米", "dm^2"},
        {"公亩", "are"},
        {"靶恩", "barn"},
        {"圆密耳", "circularmil"},
    }},
    {"体积", "m^3", {
        {"立方米", "m^3"},
        {"升", "liter"},
        {"毫升", "ml"},
        {"立方厘米", "cc"},
        {"立方分米", "dm^3"},
        {"美制加仑", "usgallon"},
        {"英制加仑", "brgallon"},
        {"桶", "petroleumbarrel"},
        {"立方英尺", "ft^3"},
        {"立方英寸", "inch^3"},
        {"立方码", "yard^3"},
        {"美制液量盎司", "usfloz"},
        {"英制液量盎司", "brfloz"},
        {"美制品脱", "uspint"},
        {"英制品脱", "brpint"},
        {"美制夸脱", "usquart"},
        {"英制夸脱", "brquart"},
        {"美制杯", "uscup"},
        {"公制杯", "metriccup"},
        {"美制汤匙", "ustablespoon"},
        {"美制茶匙", "usteaspoon"},
        {"立方毫米", "mm^3"},
        {"厘升", "cl"},
        {"分升", "dl"},
        {"微升", "microliter"},
        {"百升", "hectoliter"},
        {"立方千米", "km^3"},
        {"英亩英尺", "acrefoot"},
        {"板英尺", "boardfoot"},
        {"美制及耳", "usgill"},
        {"英制及耳", "brgill"},
        {"美制液量打兰", "fluiddram"},
        {"英制液量打兰", "brdram"},
        {"美制蒲式耳", "bushel"},
        {"美制配克", "peck"},
        {"美制干量加仑", "drygallon"},
        {"美制干量夸脱", "dryquart"},
        {"美制干量品脱", "drypint"},
        {"英制蒲式耳", "brbushel"},
        {"英制配克", "brpeck"},
        {"千升", "kL"},
    }},
    {"质量", "kg", {
        {"千克", "kg"},
        {"克", "g"},
        {"吨", "tonne"},
        {"市斤", "catty"},
        {"市两", "liang", "50 g", "GNU units 的 liang 是旧值 11/3 盎司; 市两按 1959 年命令为 50 克"},
        {"磅", "lb"},
        {"盎司", "oz"},
        {"毫克", "mg"},
        {"微克", "microgram"},
        {"市担", "picul"},
        {"台斤", "taijin"},
        {"台两", "tailiang"},
        {"台钱", "taiqian"},
        {"港斤", "oldcatty", "0.60478982 kg", "GNU units 的 oldcatty 取 4/3 磅; 香港第 68 章定为 0.60478982 千克"},
        {"港两", "tael", "0.60478982|16 kg", "GNU units 的 tael 取 1/16 个 4/3 磅; 香港第 68 章定为 1/16 个 0.60478982 千克"},
        {"港钱", "mace", "0.60478982|160 kg", "GNU units 的 mace 同 tael; 香港第 68 章定为 3.779936375 克"},
        {"港担", "oldpicul", "60.478982 kg", "GNU units 的 oldpicul 取 400/3 磅; 香港第 68 章定为 60.478982 千克"},
        {"克拉", "metriccarat"},
        {"金衡盎司", "troyounce"},
        {"金衡磅", "troypound"},
        {"英钱", "pennyweight"},
        {"格令", "grain"},
        {"打兰", "dram"},
        {"英石", "stone"},
        {"英担", "longhundredweight"},
        {"美担", "shorthundredweight"},
        {"英吨", "longton"},
        {"美吨", "shortton"},
        {"斯勒格", "slug"},
        {"公担", "quintal"},
        {"分", "0.01 carat"},
        {"纳克", "ng"},
        {"千吨", "1000 tonne"},
    }},
    {"时间", "s", {
        {"秒", "s"},
        {"分钟", "minute"},
        {"小时", "hour"},
        {"天", "day"},
        {"周", "week"},
        {"月", "month", "1|12 gregorianyear", "GNU units 的 month 是回归年的 1/12; 此处按公历平均年"},
        {"年", "gregorianyear"},
        {"毫秒", "ms"},
        {"微秒", "microsecond"},
        {"纳秒", "ns"},
        {"皮秒", "ps"},
        {"飞秒", "fs"},
        {"平年", "commonyear"},
        {"闰年", "leapyear"},
        {"儒略年", "julianyear"},
        {"世纪", "century", "100 gregorianyear", "GNU units 的 century 是 100 回归年; 此处按公历平均年"},
        {"十年", "decade", "10 gregorianyear", "GNU units 的 decade 是 10 回归年; 此处按公历平均年"},
        {"千年", "millennium", "1000 gregorianyear", "GNU units 的 millennium 是 1000 回归年; 此处按公历平均年"},
        {"季度", "quarteryear", "1|4 gregorianyear", "GNU units 的 quarteryear 是回归年的 1/4; 此处按公历平均年"},
    }},
    {"速度", "m/s", {
        {"米每秒", "m/s"},
        {"千米每小时", "km/hour"},
        {"英里每小时", "mph"},
        {"节", "knot"},
        {"英尺每秒", "ft/s"},
        {"米每分钟", "m/min"},
        {"千米每秒", "km/s"},
        {"厘米每秒", "cm/s"},
        {"毫米每秒", "mm/s"},
        {"英寸每秒", "inch/s"},
        {"英尺每分钟", "fpm"},
        {"英里每秒", "mile/s"},
        {"光速", "c"},
    }},
    {"加速度", "m/s^2", {
        {"米每二次方秒", "m/s^2"},
        {"标准重力加速度", "gravity"},
        {"伽", "Gal"},
        {"毫伽", "milliGal"},
        {"厘米每二次方秒", "cm/s^2"},
        {"英尺每二次方秒", "ft/s^2"},
        {"英寸每二次方秒", "inch/s^2"},
        {"千米每小时每秒", "km/hour/s"},
        {"英里每小时每秒", "mph/s"},
    }},
    {"力", "N", {
        {"牛", "N"},
        {"千牛", "kN"},
        {"毫牛", "mN"},
        {"兆牛", "MN"},
        {"千克力", "kgf"},
        {"克力", "gram force"},
        {"吨力", "tonne force"},
        {"磅力", "lbf"},
        {"盎司力", "ounce force"},
        {"千磅力", "kip"},
        {"达因", "dyne"},
        {"磅达", "poundal"},
        {"微牛", "micronewton"},
    }},
    {"压强", "Pa", {
        {"帕", "Pa"},
        {"千帕", "kPa"},
        {"兆帕", "MPa"},
        {"百帕", "hPa"},
        {"巴", "bar"},
        {"毫巴", "millibar"},
        {"标准大气压", "atm"},
        {"千克力每平方厘米", "kgf/cm^2"},
        {"工程大气压", "at"},
        {"毫米汞柱", "mmHg"},
        {"托", "torr"},
        {"英寸汞柱", "inHg"},
        {"磅力每平方英寸", "psi"},
        {"千磅力每平方英寸", "ksi"},
        {"磅力每平方英尺", "lbf/ft^2"},
        {"毫米水柱", "mmH2O"},
        {"米水柱", "m H2O"},
        {"英寸水柱", "inH2O"},
        {"吉帕", "GPa"},
        {"牛每平方毫米", "N/mm^2"},
        {"达因每平方厘米", "dyne/cm^2"},
        {"厘米水柱", "cm H2O"},
        {"英尺水柱", "ft H2O"},
        {"厘米汞柱", "cm Hg"},
        {"毫托", "millitorr"},
        {"毫帕", "mPa"},
    }},
    {"能量", "J", {
        {"焦", "J"},
        {"千焦", "kJ"},
        {"千瓦时", "kWh"},
        {"千卡", "kilocalorie_IT"},
        {"卡", "calorie_IT"},
        {"兆焦", "MJ"},
        {"吉焦", "GJ"},
        {"瓦时", "Wh"},
        {"热化学卡", "calorie_th"},
        {"热化学千卡", "kilocalorie_th"},
        {"英热单位", "btu_IT"},
        {"电子伏", "eV"},
        {"千电子伏", "keV"},
        {"兆电子伏", "MeV"},
        {"吉电子伏", "GeV"},
        {"尔格", "erg"},
        {"英尺磅力", "ft lbf"},
        {"千克力米", "kgf m"},
        {"英制马力时", "horsepower hour"},
        {"马力时", "metrichorsepower hour"},
        {"吨油当量", "tonoil"},
        {"太焦", "TJ"},
        {"吨标准煤", "toncoal", "29307000000 J", "GNU units 的 toncoal 取 7E9 国际蒸汽表卡; GB/T 2589 定为 29307 千焦每千克"},
        {"兆瓦时", "MWh"},
        {"吉瓦时", "GWh"},
        {"太瓦时", "TWh"},
        {"吨TNT当量", "ton tnt"},
        {"千吨TNT当量", "1000 ton tnt"},
        {"百万吨TNT当量", "1e6 ton tnt"},
        {"百万英热单位", "1e6 btu_IT"},
    }},
    {"功率", "W", {
        {"瓦", "W"},
        {"千瓦", "kW"},
        {"马力", "metrichorsepower"},
        {"英制马力", "horsepower"},
        {"兆瓦", "MW"},
        {"毫瓦", "mW"},
        {"吉瓦", "GW"},
        {"微瓦", "microwatt"},
        {"千卡每小时", "kilocalorie_IT/hour"},
        {"英热单位每小时", "btu_IT/hour"},
        {"冷吨", "tonrefrigeration"},
        {"卡每秒", "calorie_IT/s"},
        {"千克力米每秒", "kgf m/s"},
        {"英尺磅力每秒", "ft lbf/s"},
        {"尔格每秒", "erg/s"},
        {"焦每小时", "J/hour"},
        {"太瓦", "TW"},
        {"电工马力", "electrichorsepower"},
    }},
    {"密度", "kg/m^3", {
        {"千克每立方米", "kg/m^3"},
        {"克每立方厘米", "g/cm^3"},
        {"克每毫升", "g/ml"},
        {"千克每升", "kg/liter"},
        {"吨每立方米", "tonne/m^3"},
        {"克每升", "g/liter"},
        {"毫克每升", "mg/liter"},
        {"克每立方米", "g/m^3"},
        {"毫克每立方米", "mg/m^3"},
        {"微克每立方米", "microgram/m^3"},
        {"磅每立方英尺", "lb/ft^3"},
        {"磅每立方英寸", "lb/inch^3"},
        {"盎司每立方英寸", "oz/inch^3"},
        {"磅每美制加仑", "lb/usgallon"},
        {"磅每英制加仑", "lb/brgallon"},
    }},
    {"线密度", "kg/m", {
        {"千克每米", "kg/m"},
        {"克每米", "g/m"},
        {"克每千米", "g/km"},
        {"特克斯", "tex"},
        {"分特克斯", "dtex"},
        {"千特克斯", "kilo tex"},
        {"旦尼尔", "denier"},
        {"磅每英尺", "lb/ft"},
        {"磅每码", "lb/yd"},
        {"磅每英寸", "lb/in"},
    }},
    {"角度", "radian", {
        {"弧度", "radian"},
        {"度", "degree"},
        {"角分", "arcmin"},
        {"角秒", "arcsec"},
        {"圈", "circle"},
        {"直角", "rightangle"},
        {"百分度", "gon"},
        {"毫弧度", "milliradian"},
        {"微弧度", "microradian"},
        {"毫角秒", "mas"},
        {"北约密位", "milangle"},
    }},
    {"频率", "Hz", {
        {"赫", "Hz"},
        {"千赫", "kHz"},
        {"兆赫", "MHz"},
        {"吉赫", "GHz"},
        {"太赫", "THz"},
        {"毫赫", "mHz"},
    }},
    {"数据存储", "byte", {
        {"字节", "byte"},
        {"KB", "kilobyte"},
        {"MB", "megabyte"},
        {"GB", "gigabyte"},
        {"TB", "terabyte"},
        {"KiB", "kibibyte"},
        {"MiB", "mebibyte"},
        {"GiB", "gibibyte"},
        {"TiB", "tebibyte"},
        {"比特", "bit"},
        {"千比特", "kilobit"},
        {"兆比特", "megabit"},
        {"吉比特", "gigabit"},
        {"太比特", "terabit"},
        {"PB", "petabyte"},
        {"EB", "exabyte"},
        {"ZB", "zettabyte"},
        {"YB", "yottabyte"},
        {"PiB", "pebibyte"},
        {"EiB", "exbibyte"},
        {"ZiB", "zebibyte"},
        {"YiB", "yobibyte"},
        {"半字节", "nibble"},
    }},
    {"数据传输速率", "bit/s", {
        {"比特每秒", "bit/s"},
        {"千比特每秒", "kilobit/s"},
        {"兆比特每秒", "megabit/s"},
        {"吉比特每秒", "gigabit/s"},
        {"太比特每秒", "terabit/s"},
        {"字节每秒", "byte/s"},
        {"KB/s", "kilobyte/s"},
        {"MB/s", "megabyte/s"},
        {"GB/s", "gigabyte/s"},
        {"TB/s", "terabyte/s"},
        {"KiB/s", "kibibyte/s"},
        {"MiB/s", "mebibyte/s"},
        {"GiB/s", "gibibyte/s"},
    }},
    {"体积流量", "m^3/s", {
        {"立方米每秒", "m^3/s"},
        {"立方米每小时", "m^3/hour"},
        {"升每分钟", "liter/min"},
        {"升每秒", "liter/s"},
        {"立方米每分钟", "m^3/min"},
        {"立方米每天", "m^3/day"},
        {"升每小时", "liter/hour"},
        {"毫升每分钟", "ml/min"},
        {"立方英尺每秒", "cfs"},
        {"立方英尺每分钟", "cfm"},
        {"美制加仑每分钟", "usgallon/min"},
        {"英制加仑每分钟", "brgallon/min"},
        {"桶每天", "petroleumbarrel/day"},
        {"毫升每小时", "mL/hour"},
        {"美制加仑每小时", "gallon/hour"},
        {"立方英尺每小时", "ft^3/hour"},
    }},
    {"质量流量", "kg/s", {
        {"千克每秒", "kg/s"},
        {"千克每小时", "kg/hour"},
        {"吨每小时", "tonne/hour"},
        {"千克每分钟", "kg/min"},
        {"克每秒", "g/s"},
        {"吨每天", "tonne/day"},
        {"磅每秒", "lb/s"},
        {"磅每分钟", "lb/min"},
        {"磅每小时", "lb/hour"},
        {"克每分钟", "g/min"},
        {"克每小时", "g/hour"},
    }},
    {"力矩", "N m", {
        {"牛米", "N m"},
        {"千牛米", "kN m"},
        {"牛厘米", "N cm"},
        {"牛毫米", "N mm"},
        {"千克力米", "kgf m"},
        {"千克力厘米", "kgf cm"},
        {"克力厘米", "gram force cm"},
        {"磅力英尺", "lbf ft"},
        {"磅力英寸", "lbf inch"},
        {"盎司力英寸", "ounce force inch"},
        {"达因厘米", "dyne cm"},
    }},
    {"动力黏度", "Pa s", {
        {"帕秒", "Pa s"},
        {"毫帕秒", "mPa s"},
        {"泊", "poise"},
        {"厘泊", "centipoise"},
        {"磅力秒每平方英尺", "lbf s/ft^2"},
        {"磅力秒每平方英寸", "reyn"},
        {"磅每英尺秒", "lb/ft s"},
        {"千克力秒每平方米", "kgf s/m^2"},
    }},
    {"运动黏度", "m^2/s", {
        {"平方米每秒", "m^2/s"},
        {"平方毫米每秒", "mm^2/s"},
        {"厘斯", "centistokes"},
        {"斯托克斯", "stokes"},
        {"平方厘米每秒", "cm^2/s"},
        {"平方米每小时", "m^2/hour"},
        {"平方英尺每秒", "ft^2/s"},
        {"平方英寸每秒", "inch^2/s"},
    }},
    {"物质的量", "mol", {
        {"摩", "mol"},
        {"毫摩", "mmol"},
        {"微摩", "micromol"},
        {"纳摩", "nmol"},
        {"皮摩", "pmol"},
        {"千摩", "kmol"},
        {"个", "1/avogadro"},
    }},
    {"电荷", "C", {
        {"库", "C"},
        {"毫安时", "mA hour"},
        {"安时", "A hour"},
        {"毫库", "mC"},
        {"微库", "microC"},
        {"纳库", "nC"},
        {"皮库", "pC"},
        {"千库", "kC"},
        {"元电荷", "e"},
        {"法拉第", "faraday"},
        {"静电库", "statcoulomb"},
        {"绝对库", "abcoulomb"},
    }},
    {"电流", "A", {
        {"安", "A"},
        {"毫安", "mA"},
        {"微安", "microA"},
        {"纳安", "nA"},
        {"千安", "kA"},
        {"毕奥", "abampere"},
        {"静电安", "statampere"},
    }},
    {"电压", "V", {
        {"伏", "V"},
        {"千伏", "kV"},
        {"毫伏", "mV"},
        {"微伏", "microV"},
        {"兆伏", "MV"},
        {"静电伏", "statvolt"},
        {"绝对伏", "abvolt"},
    }},
    {"电阻", "ohm", {
        {"欧", "ohm"},
        {"千欧", "kiloohm"},
        {"兆欧", "megaohm"},
        {"毫欧", "milliohm"},
        {"微欧", "microohm"},
        {"吉欧", "gigaohm"},
        {"静电欧", "statohm"},
        {"绝对欧", "abohm"},
    }},
    {"电导", "S", {
        {"西", "siemens"},
        {"千西", "kS"},
        {"毫西", "millisiemens"},
        {"微西", "microsiemens"},
        {"纳西", "nanosiemens"},
        {"姆欧", "mho"},
        {"绝对姆欧", "abmho"},
        {"静电姆欧", "statmho"},
    }},
    {"电容", "F", {
        {"法", "F"},
        {"毫法", "mF"},
        {"微法", "microF"},
        {"纳法", "nF"},
        {"皮法", "pF"},
        {"静电法", "statfarad"},
        {"绝对法", "abfarad"},
    }},
    {"电感", "H", {
        {"亨", "henry"},
        {"毫亨", "mH"},
        {"微亨", "microhenry"},
        {"纳亨", "nH"},
        {"皮亨", "picohenry"},
        {"绝对亨", "abhenry"},
        {"静电亨", "stathenry"},
    }},
    {"磁感应强度", "T", {
        {"特", "T"},
        {"毫特", "mT"},
        {"微特", "microT"},
        {"纳特", "nT"},
        {"高斯", "gauss"},
        {"毫高斯", "milligauss"},
        {"千高斯", "kilogauss"},
    }},
    {"磁通量", "Wb", {
        {"韦", "weber"},
        {"毫韦", "mWb"},
        {"微韦", "microweber"},
        {"特平方米", "T m^2"},
        {"伏秒", "V s"},
        {"麦克斯韦", "maxwell"},
        {"千麦克斯韦", "kilomaxwell"},
        {"静电韦", "statweber"},
    }},
    {"磁场强度", "A/m", {
        {"安每米", "A/m"},
        {"千安每米", "kA/m"},
        {"安每厘米", "A/cm"},
        {"奥斯特", "oersted", "250 A/m / pi", "GNU units 按 2019 年后的实测 μ0 计 (gauss/mu0); CGS 的奥斯特定义为 1000/(4π) A/m"},
        {"千奥斯特", "kilooersted", "250000 A/m / pi", "GNU units 按 2019 年后的实测 μ0 计 (gauss/mu0); CGS 的奥斯特定义为 1000/(4π) A/m"},
        {"毫奥斯特", "millioersted", "0.25 A/m / pi", "GNU units 按 2019 年后的实测 μ0 计 (gauss/mu0); CGS 的奥斯特定义为 1000/(4π) A/m"},
    }},
    {"照度", "lux", {
        {"勒", "lux"},
        {"千勒", "kilolux"},
        {"毫勒", "millilux"},
        {"英尺烛光", "footcandle"},
        {"辐透", "phot"},
        {"诺克斯", "nox"},
    }},
    {"光通量", "lm", {
        {"流", "lumen"},
        {"千流", "klm"},
        {"毫流", "mlm"},
        {"坎球面度", "cd sr"},
    }},
    {"亮度", "cd/m^2", {
        {"坎每平方米", "cd/m^2"},
        {"尼特", "nit"},
        {"坎每平方厘米", "cd/cm^2"},
        {"熙提", "stilb"},
        {"坎每平方英尺", "cd/ft^2"},
        {"坎每平方英寸", "cd/in^2"},
        {"英尺朗伯", "footlambert"},
        {"朗伯", "lambert"},
        {"毫朗伯", "millilambert"},
        {"阿熙提", "apostilb"},
    }},
    {"放射性活度", "Bq", {
        {"贝可", "Bq"},
        {"千贝可", "kBq"},
        {"兆贝可", "MBq"},
        {"吉贝可", "GBq"},
        {"太贝可", "TBq"},
        {"居里", "Ci"},
        {"毫居里", "mCi"},
        {"微居里", "microCi"},
        {"纳居里", "nCi"},
        {"皮居里", "pCi"},
        {"卢瑟福", "rutherford"},
    }},
    {"吸收剂量", "Gy", {
        {"戈", "Gy"},
        {"毫戈", "mGy"},
        {"微戈", "microGy"},
        {"厘戈", "cGy"},
        {"千戈", "kGy"},
        {"拉德", "rad"},
        {"毫拉德", "millirad"},
        {"尔格每克", "erg/g"},
    }},
    {"剂量当量", "Sv", {
        {"希", "Sv"},
        {"毫希", "mSv"},
        {"微希", "microSv"},
        {"雷姆", "rem"},
        {"毫雷姆", "millirem"},
    }},
    {"照射量", "C/kg", {
        {"库每千克", "C/kg"},
        {"毫库每千克", "mC/kg"},
        {"微库每千克", "microcoulomb/kg"},
        {"伦琴", "roentgen"},
        {"毫伦琴", "milliroentgen"},
        {"微伦琴", "microroentgen"},
    }},
    {"字号", "computerpoint", {
        {"磅", "computerpoint"},
        {"毫米", "mm"},
        {"厘米", "cm"},
        {"英寸", "inch"},
        {"派卡", "computerpica"},
        {"级", "Q"},
    }},
};
// clang-format on

QProcess *StartUnits(const QStringList &arguments) {
    // The caller owns the returned process; both callers wrap it in a unique_ptr. start returns at
    // once, so callers must wait for the process themselves.
    auto *units = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps the output of units in the C locale, whatever the machine's settings.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("UNITSFILE")); // "-f ''": the standard definitions file only
    units->setProcessEnvironment(env);
    // -t asks for terse output, the bare number, and -o %.17g prints enough digits for a double to
    // round-trip. Both batch and single runs share these options.
    units->start(QStringLiteral("units"),
                 QStringList{QStringLiteral("-f"), QString(), QStringLiteral("-t"),
                             QStringLiteral("-o"), QStringLiteral("%.17g")} +
                     arguments);
    return units;
}

// Accepts only a line that, once trimmed, is a whole number. Error text such as an unknown-unit
// message gives nullopt.
std::optional<double> ParseNumber(const QString &line) {
    bool ok = false;
    const double value = line.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// One conversion in a process of its own: the value of `have` in `want`, or GNU units'
// complaint.
std::optional<double> ConvertOne(const std::string &have, const std::string &want,
                                 std::string &complaint) {
    // -1 with both expressions on the command line makes one conversion per process. This is slow,
    // so it is used only to locate the entries a batch could not handle.
    std::unique_ptr<QProcess> units(StartUnits(
        {QStringLiteral("-1"), QString::fromStdString(have), QString::fromStdString(want)}));
    // Waits at most 30 seconds. Whatever was written by then is read, and a process that never
    // started leaves empty output.
    units->waitForFinished(30000);
    const QString out = QString::fromUtf8(units->readAllStandardOutput());
    // Both streams are kept so that a failure can show what units said or why nothing came out.
    complaint = out.toStdString() + units->readAllStandardError().toStdString();
    // Only the first output line is read as the value.
    return ParseNumber(out.section(QLatin1Char('\n'), 0, 0));
}

// Many conversions in one process, fed as "You have:" / "You want:" pairs. An unknown name
// shifts the pairs, so any line that is not a number sends the caller to ConvertOne.
std::optional<std::vector<double>>
ConvertAll(const std::vector<std::pair<std::string, std::string>> &pairs) {
    // With no conversion arguments, units reads alternate have and want lines from standard input.
    std::unique_ptr<QProcess> units(StartUnits({}));
    // A process that cannot start sends the caller to the one-by-one path, where every entry then
    // reports its complaint.
    if (!units->waitForStarted(30000))
        return std::nullopt;
    // All pairs are written before any output is read. Closing the write channel next ends the
    // input so that units finishes.
    for (const auto &[have, want] : pairs)
        units->write(QByteArray::fromStdString(have + "\n" + want + "\n"));
    units->closeWriteChannel();
    // The batch gets 60 seconds, twice the single-conversion wait, since it carries a whole
    // category.
    units->waitForFinished(60000);
    // Terse output is expected as one non-empty line per pair; blank lines are dropped before
    // counting.
    const QStringList lines = QString::fromUtf8(units->readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A count that does not match means an entry produced extra or missing lines. The pairs can
    // then no longer be lined up, so the whole batch is rejected.
    if (lines.size() != static_cast<qsizetype>(pairs.size()))
        return std::nullopt;
    std::vector<double> values;
    for (const auto &line : lines) {
        const auto value = ParseNumber(line);
        // One line that is not a number rejects the batch too, because it may be a complaint in
        // place of a value.
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// Relative to b, which callers always pass as the catalogue's factor. For example,
// Relative(1609.3440000000002, 1609.344) is about 1.4e-16. A NaN in a gives NaN, which fails both
// the ≤ and the > check later.
double Relative(double a, double b) {
    return std::fabs(a - b) / std::fabs(b);
}

// A linear search of the shipped catalogue by category name, then unit name. It returns nullptr
// when the pair is absent.
const catalogue::UnitDef *Find(const std::string &category, const std::string &unit) {
    for (const auto &c : test::ShippedCatalogue().Categories)
        if (c.Name == category)
            for (const auto &u : c.Units)
                if (u.Name == unit)
                    return &u;
    return nullptr;
}

} // namespace

// Confirms that units runs and gives exactly 1609.344 for mile in m. Without the tool this fails
// first, printing whatever complaint was captured.
TEST(GnuUnits, IsInstalled) {
    std::string complaint;
    ASSERT_EQ(ConvertOne("mile", "m", complaint), 1609.344)
        << "GNU units (Debian package units) must be installed: " << complaint;
}

// One batch process per category. A category falls back to one process per entry only if its batch
// fails.
TEST(GnuUnits, AgreesWithEveryFactorItKnows) {
    for (const auto &category : kTable) {
        SCOPED_TRACE(category.Category);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto &unit : category.Units) {
            // The order is each unit's Gnu expression, followed directly by its Statutory
            // expression if it has one. The reading loop below walks the values in this same
            // order.
            pairs.emplace_back(unit.Gnu, category.Base);
            if (unit.Statutory)
                pairs.emplace_back(unit.Statutory, category.Base);
        }
        auto values = ConvertAll(pairs);
        // Reruns every pair on its own to find the entry units refused. A refused pair becomes
        // NaN, so the positions stay aligned with the pairs and that unit's checks fail as well.
        if (!values) { // find the entry GNU units refused
            values.emplace();
            for (const auto &[have, want] : pairs) {
                std::string complaint;
                const auto value = ConvertOne(have, want, complaint);
                EXPECT_TRUE(value) << have << " -> " << want << ": " << complaint;
                values->push_back(value.value_or(NAN));
            }
        }
        // next walks the values in the order the pairs were queued, advancing once or twice per
        // unit.
        std::size_t next = 0;
        for (const auto &unit : category.Units) {
            SCOPED_TRACE(unit.Unit);
            const catalogue::UnitDef *def = Find(category.Category, unit.Unit);
            // Read before the catalogue lookup, so next advances even for a unit the catalogue
            // lacks.
            const double gnu = (*values)[next++];
            if (!def) {
                ADD_FAILURE() << "not in the catalogue";
                // Also skips the Statutory value of a missing unit, keeping later units on their
                // own values.
                next += unit.Statutory ? 1 : 0;
                continue;
            }
            // No exception, so GNU units and the catalogue must agree within the tolerance.
            if (!unit.Statutory) {
                EXPECT_LE(Relative(gnu, def->Factor), kTolerance)
                    << "GNU units " << unit.Gnu << " = " << gnu << " " << category.Base
                    << ", catalogue " << def->Factor;
                continue;
            }
            // The catalogue must hold the Statutory value. For 市里, for example, "500 m" gives 500,
            // which must equal the catalogue's factor.
            const double statutory = (*values)[next++];
            EXPECT_LE(Relative(statutory, def->Factor), kTolerance)
                << "the catalogue must hold " << unit.Statutory << " (" << unit.Why << ")";
            // GNU units must still differ. An exception it no longer needs then fails, prompting
            // its removal from the table.
            EXPECT_GT(Relative(gnu, def->Factor), kTolerance)
                << "GNU units now agrees; drop the exception: " << unit.Why;
        }
    }
}
