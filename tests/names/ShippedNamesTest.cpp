// Every name shipped in the unit database gets its right reading: the names with a
// character of several readings are read against a reviewed table, and every Chinese
// character of every name has a reading at all.

#include "Pinyin.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace metrivo;

namespace {

// Characters with readings that differ in more than the tone, where a unit name may need
// the one ICU does not give. (Those whose other readings unit names never use, such as
// 尺 che, 度 duo, 磅 pang, 卡 qia, are left out.)
const std::string kPolyphones = "长重石合勒伽匙率数传强的角泊大单圈调种系区参和还都朝差称乘地得"
                                "佛给会将降解乐了露落脉没模奇色塞省盛识似属宿说提校血曾扎仔着"
                                "哩呎吋浬";

// The reviewed readings of every shipped name (unit, category or alias) that holds one of
// the characters above. A new such name fails the test until its reading is added here.
const std::map<std::string, std::string> kReviewed = {
    {"温差", "wen cha"},
    {"开尔文温差", "kai er wen wen cha"},
    {"摄氏度温差", "she shi du wen cha"},
    {"华氏度温差", "hua shi du wen cha"},
    {"兰氏度温差", "lan shi du wen cha"},
    {"列氏度温差", "lie shi du wen cha"},
    {"天文单位", "tian wen dan wei"},
    {"秒差距", "miao cha ju"},
    {"千秒差距", "qian miao cha ju"},
    {"兆秒差距", "zhao miao cha ju"},
    {"汤匙", "tang chi"},
    {"茶匙", "cha chi"},
    {"美制汤匙", "mei zhi tang chi"},
    {"美制茶匙", "mei zhi cha chi"},
    {"市石", "shi dan"},
    {"市合", "shi ge"},
    {"英石", "ying shi"},
    {"斯勒格", "si le ge"},
    {"标准重力加速度", "biao zhun zhong li jia su du"},
    {"伽", "jia"},
    {"毫伽", "hao jia"},
    {"标准大气压", "biao zhun da qi ya"},
    {"大气压", "da qi ya"},
    {"哩", "li"},
    {"浬", "li"},
    {"英呎", "ying chi"},
    {"英吋", "ying cun"},
    {"工程大气压", "gong cheng da qi ya"},
    {"英热单位", "ying re dan wei"},
    {"英热单位每小时", "ying re dan wei mei xiao shi"},
    {"角分", "jiao fen"},
    {"角秒", "jiao miao"},
    {"圈", "quan"},
    {"直角", "zhi jiao"},
    {"毫角秒", "hao jiao miao"},
    {"泊", "po"},
    {"厘泊", "li po"},
    {"伽马", "ga ma"},
    {"勒克斯", "le ke si"},
    {"千勒克斯", "qian le ke si"},
    {"毫勒克斯", "hao le ke si"},
    {"贝可勒尔", "bei ke le er"},
    {"长度", "chang du"},
    {"压强", "ya qiang"},
    {"功率", "gong lv"},
    {"角度", "jiao du"},
    {"频率", "pin lv"},
    {"数据存储", "shu ju cun chu"},
    {"数据传输速率", "shu ju chuan shu su lv"},
    {"物质的量", "wu zhi de liang"},
    {"磁感应强度", "ci gan ying qiang du"},
    {"呎", "chi"},
    {"吋", "cun"},
    {"平方呎", "ping fang chi"},
    {"石油桶", "shi you tong"},
    {"大匙", "da chi"},
    {"公制汤匙", "gong zhi tang chi"},
    {"小匙", "xiao chi"},
    {"公制茶匙", "gong zhi cha chi"},
    {"石", "dan"},
    {"合", "ge"},
    {"长担", "chang dan"},
    {"长吨", "chang dun"},
    {"伽利略", "jia li lve"},
    {"物理大气压", "wu li da qi ya"},
    {"大卡", "da ka"},
    {"周角", "zhou jiao"},
    {"勒", "le"},
    {"机架单位", "ji jia dan wei"},
    {"百万英热单位", "bai wan ying re dan wei"},
    {"千勒", "qian le"},
    {"毫勒", "hao le"},
    {"熙提", "xi ti"},
    {"阿熙提", "a xi ti"},
    {"磁场强度", "ci chang qiang du"},
    {"千贝可勒尔", "qian bei ke le er"},
    {"兆贝可勒尔", "zhao bei ke le er"},
    {"吉贝可勒尔", "ji bei ke le er"},
    {"太贝可勒尔", "tai bei ke le er"},
    {"重量", "zhong liang"}, // not shipped: the example of a reading ICU must keep
};

bool HasPolyphone(const std::string &name) {
    for (std::size_t i = 0; i + 3 <= kPolyphones.size(); i += 3)
        if (name.find(kPolyphones.substr(i, 3)) != std::string::npos)
            return true;
    return false;
}

// Code points of CJK ideographs in the name (not the squared symbols ㎞, ㎡ of U+33xx).
std::size_t Ideographs(const std::string &name) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 2 < name.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(name[i]);
        if ((b0 & 0xF0) != 0xE0)
            continue;
        const unsigned cp = ((b0 & 0x0Fu) << 12) |
                            ((static_cast<unsigned char>(name[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(name[i + 2]) & 0x3Fu);
        n += cp >= 0x3400 && cp <= 0x9FFF;
        i += 2;
    }
    return n;
}

TEST(ShippedNamesTest, NoNameGetsAWrongReading) {
    std::set<std::string> seen;
    for (const std::string &name : test::EveryShippedName()) {
        if (!HasPolyphone(name) || !seen.insert(name).second)
            continue;
        const auto reviewed = kReviewed.find(name);
        if (reviewed == kReviewed.end()) {
            ADD_FAILURE() << "reading not reviewed: {\"" << name << "\", \""
                          << names::PinyinText(name) << "\"},";
            continue;
        }
        EXPECT_EQ(names::PinyinText(name), reviewed->second) << name;
    }
}

TEST(ShippedNamesTest, EveryChineseCharacterHasAReading) {
    for (const std::string &name : test::EveryShippedName())
        EXPECT_GE(names::PinyinSyllables(name).size(), Ideographs(name)) << name;
}

TEST(ShippedNamesTest, ReviewedReadingsStayTrue) {
    // Rows kept after a name left the catalogue still guard their reading.
    for (const auto &[name, pinyin] : kReviewed)
        EXPECT_EQ(names::PinyinText(name), pinyin) << name;
}

} // namespace
