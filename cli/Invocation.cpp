#include "Invocation.h"

#include "Utf8.h"

#include <array>
#include <cctype>

namespace metrivo::cli {

namespace {

constexpr std::string_view kMoneyWord = "money";
constexpr std::string_view kTempWord = "temp";
constexpr std::string_view kIdeographicBlank = "\u3000";
constexpr const char *kMoneyOptionsOnly =
    "--zheng-after-jiao、--zheng-char、--date 和 --read 只用于 money";

bool IsNumberSyntax(char32_t ch) {
    if (ch < 0x80) {
        const char c = static_cast<char>(ch);
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-' ||
               c == '*' || c == '/' || c == '^' || c == '%' || c == '(' || c == ')' || c == ' ' ||
               c == '\t';
    }
    static constexpr std::u32string_view kSyntax = U"×÷万亿千百";
    // Full-width forms of the ASCII ones (ＦＦ01 to ＦＦ5E) and the ideographic blank.
    return kSyntax.find(ch) != std::u32string_view::npos || (ch >= 0xFF01 && ch <= 0xFF5E) ||
           ch == 0x3000;
}

[[noreturn]] void Usage(const std::string &message) {
    throw Failure(kExitUsage, message + "（用 metrivo --help 查看用法）");
}

// "-3", "-.5", "-1e3": a negative value, not an option.
bool IsNegativeValue(std::string_view word) {
    return word.size() > 1 && word[0] == '-' &&
           (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

bool IsOption(std::string_view word) {
    return word.size() > 1 && word[0] == '-' && !IsNegativeValue(word);
}

bool HasMoneyOption(const MoneyOptions &money) {
    return money.wholeAfterJiao || money.uprightWhole || money.date || money.read;
}

// The options of money: false for a word that is none of them. "--date X" and "--date=X"
// alike for those with a value.
bool TakeMoneyOption(const std::vector<std::string> &args, std::size_t &i, MoneyOptions &money) {
    const std::string &word = args[i];
    if (word == "--zheng-after-jiao") {
        money.wholeAfterJiao = true;
        return true;
    }
    const auto equals = word.find('=');
    const std::string name = word.substr(0, equals);
    std::optional<std::string> *text = name == "--date"   ? &money.date
                                       : name == "--read" ? &money.read
                                                          : nullptr;
    if (!text && name != "--zheng-char")
        return false;
    std::string value;
    if (equals != std::string::npos)
        value = word.substr(equals + 1);
    else if (i + 1 < args.size())
        value = args[++i];
    else
        Usage(name + " 后面要有" +
              (name == "--date"   ? "日期"
               : name == "--read" ? "大写金额"
                                  : "“整”或“正”"));
    if (text) {
        if (money.date || money.read)
            Usage("--date 和 --read 只能用一个，且只能用一次");
        *text = value;
    } else if (value == "整" || value == "正") {
        money.uprightWhole = value == "正";
    } else {
        Usage("--zheng-char 后面只能是“整”或“正”，不是“" + value + "”");
    }
    return true;
}

// "5尺3寸 米", "5 ft 8 in cm", "5尺 3寸 米": a value that names its units and the target,
// as value, "" and target. Three operands keep their three parts unless the second is the
// rest of an amount the first began (3寸 after 5尺): "1米75 米 厘米" converts 1米75 from 米.
std::vector<std::string> ConversionOperands(const std::vector<std::string> &operands) {
    if (operands.size() == 3 && !SplitsAnAmount(operands[0], operands[1]))
        return operands;
    std::string value;
    for (std::size_t i = 0; i + 1 < operands.size(); ++i)
        value += (i == 0 ? "" : " ") + operands[i];
    return {value, "", operands.back()};
}

// Gives the operands their action: money, temp, a conversion or a batch.
void PlaceOperands(Invocation &call, std::vector<std::string> operands) {
    if (HasMoneyOption(call.money) && (operands.empty() || operands.front() != kMoneyWord))
        Usage(kMoneyOptionsOnly);
    if (operands.empty()) {
        call.action = Action::Batch;
        return;
    }
    const std::string word = operands.front();
    if (word == kMoneyWord || word == kTempWord) {
        const bool money = word == kMoneyWord;
        operands.erase(operands.begin());
        const bool noAmount = call.money.date || call.money.read;
        if (call.money.date && (call.money.wholeAfterJiao || call.money.uprightWhole))
            Usage("--date 不能和 --zheng-after-jiao、--zheng-char 同用");
        if (noAmount && !operands.empty())
            Usage(std::string(call.money.date ? "--date" : "--read") + " 不带金额");
        if (!noAmount && operands.size() != (money ? 1u : 2u))
            Usage(money ? "money 后面要有一个金额" : "temp 后面要有数值和 c、f 或 k");
        if (call.category)
            Usage("-c 不能用于 " + word);
        call.action = money ? Action::Money : Action::Temp;
    } else if (operands.size() >= 2) {
        call.action = Action::Convert;
        operands = ConversionOperands(operands);
    } else {
        Usage("换算要有三个参数：数值 原单位 目标单位");
    }
    call.operands = std::move(operands);
}

} // namespace

bool ValueNamesUnits(std::string_view value) {
    bool named = false;
    for (std::size_t i = 0; i < value.size();) {
        const Utf8Char c = DecodeUtf8(value, i);
        if (c.CodePoint < 0x20 && c.CodePoint != '\t')
            return false; // control characters name nothing: the fields stay as typed
        if (c.CodePoint == kMalformedUtf8 || !IsNumberSyntax(c.CodePoint))
            named = true;
        i += c.Length;
    }
    return named;
}

bool SplitsAnAmount(std::string_view value, std::string_view middle) {
    // The middle word first: a unit name, short and without digits, on most lines. Read
    // byte by byte: in UTF-8 an ASCII byte is never part of another character, nor is the
    // first byte of a full-width digit (EF BC 90 to EF BC 99).
    bool digit = false;
    for (std::size_t i = 0; i < middle.size() && !digit; ++i) {
        const auto c = static_cast<unsigned char>(middle[i]);
        digit = (c >= '0' && c <= '9') || (c == 0xEF && i + 2 < middle.size() &&
                                           static_cast<unsigned char>(middle[i + 1]) == 0xBC &&
                                           static_cast<unsigned char>(middle[i + 2]) >= 0x90 &&
                                           static_cast<unsigned char>(middle[i + 2]) <= 0x99);
    }
    return digit && ValueNamesUnits(value);
}

Invocation ReadArguments(const std::vector<std::string> &args) {
    Invocation call;
    std::vector<std::string> operands;
    bool list = false;
    bool search = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &word = args[i];
        if (optionsEnded || !IsOption(word)) {
            operands.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--help" || word == "-h") {
            return Invocation{Action::Help, {}, {}, {}, {}, {}};
        } else if (word == "-c" || word == "-s") {
            if (i + 1 == args.size())
                Usage(word + " 后面要有" + (word == "-c" ? "类别名称" : "检索内容"));
            if (word == "-s") {
                call.searchText = args[++i];
                search = true;
            } else if (call.category) {
                Usage("类别只能指定一次");
            } else {
                call.category = args[++i];
            }
        } else if (TakeMoneyOption(args, i, call.money)) {
            continue;
        } else if (TakeNumberOption(args, i, call.display)) {
            continue;
        } else if (word == "-l") {
            list = true;
            // An optional category name follows.
            if (i + 1 < args.size() && !IsOption(args[i + 1])) {
                if (call.category)
                    Usage("类别只能指定一次");
                call.category = args[++i];
            }
        } else {
            Usage("不认识的选项“" + word + "”");
        }
    }
    if (list || search) {
        if (HasMoneyOption(call.money))
            Usage(kMoneyOptionsOnly);
        if (list && search)
            Usage("-l 和 -s 不能同时使用");
        if (!operands.empty())
            Usage(std::string(list ? "-l" : "-s") + " 不带数值或单位");
        call.action = search          ? Action::Search
                      : call.category ? Action::ListUnits
                                      : Action::ListCategories;
        return call;
    }
    PlaceOperands(call, std::move(operands));
    return call;
}

namespace {

constexpr std::size_t kMaxFields = 3; // beyond, the first fields are one value

std::string_view TrimBlanks(std::string_view field) {
    const auto first = field.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

// Blanks (ASCII or ideographic) and tabs only, or nothing.
bool IsBlankLine(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line[i] == '\t')
            ++i;
        else if (line.substr(i, kIdeographicBlank.size()) == kIdeographicBlank)
            i += kIdeographicBlank.size();
        else
            return false;
    }
    return true;
}

[[noreturn]] void BadLine() {
    throw Failure(kExitUsage, "每行应为：数值 原单位 目标单位，或 money 金额，或 temp 数值 c|f|k");
}

// Splits a line at its tabs; returns how many fields there were.
std::size_t SplitAtTabs(std::string_view line, std::string_view (&fields)[kMaxFields]) {
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        const std::string_view field = TrimBlanks(line.substr(start, tab - start));
        if (field.empty())
            throw Failure(kExitUsage, "有空的字段");
        if (count == kMaxFields)
            BadLine();
        fields[count++] = field;
        if (tab == std::string_view::npos)
            return count;
        start = tab + 1;
    }
}

// The bytes that may end a field: a tab, a blank, the first byte of the ideographic blank.
constexpr std::array<bool, 256> kMayEndField = [] {
    std::array<bool, 256> may{};
    may['\t'] = may[' '] = may[static_cast<unsigned char>(kIdeographicBlank[0])] = true;
    return may;
}();

// Splits a line into fields; returns how many there were. A line with a tab is split at its
// tabs, else at blanks. Of more than kMaxFields blank-separated fields, all but the last
// make the first (one value: 5 ft 8 in cm).
std::size_t SplitFields(std::string_view line, std::string_view (&fields)[kMaxFields]) {
    std::size_t count = 0;
    // Length of the blank at i: 1 for " ", 3 for the ideographic blank, 0 for none.
    const char *const text = line.data();
    const std::size_t size = line.size();
    const auto blankAt = [text, size](std::size_t i) -> std::size_t {
        if (text[i] == ' ')
            return 1;
        return text[i] == kIdeographicBlank[0] && i + 2 < size &&
                       text[i + 1] == kIdeographicBlank[1] && text[i + 2] == kIdeographicBlank[2]
                   ? 3
                   : 0;
    };
    std::string_view lastButOne, last;
    // One pass: the blanks are looked for and, on the way, a tab.
    for (std::size_t i = 0; i < size;) {
        if (text[i] == '\t')
            return SplitAtTabs(line, fields);
        if (const std::size_t blank = blankAt(i)) {
            i += blank;
            continue;
        }
        std::size_t end = i + 1;
        for (; end < size; ++end)
            if (kMayEndField[static_cast<unsigned char>(text[end])] &&
                (text[end] == '\t' || blankAt(end)))
                break;
        if (end < size && text[end] == '\t')
            return SplitAtTabs(line, fields);
        const std::string_view field = line.substr(i, end - i);
        if (count < kMaxFields)
            fields[count] = field;
        lastButOne = last;
        last = field;
        ++count;
        i = end;
    }
    if (count > kMaxFields) {
        // The value runs from the first field to the end of the last but one.
        if (fields[0] == kMoneyWord || fields[0] == kTempWord)
            BadLine();
        const char *start = fields[0].data();
        fields[0] = std::string_view(
            start, static_cast<std::size_t>(lastButOne.data() + lastButOne.size() - start));
        fields[1] = {};
        fields[2] = last;
    }
    return count;
}

} // namespace

std::optional<BatchLine> ReadBatchLine(std::string_view line) {
    if (IsBlankLine(line))
        return std::nullopt;
    BatchLine parsed;
    const std::size_t count = SplitFields(line, parsed.operands);
    if (count == 0)
        return std::nullopt;
    const std::string_view word = parsed.operands[0];
    if (word == kMoneyWord || word == kTempWord) {
        const bool money = word == kMoneyWord;
        if (count != (money ? 2u : 3u))
            BadLine();
        parsed.action = money ? Action::Money : Action::Temp;
        parsed.operands[0] = parsed.operands[1];
        parsed.operands[1] = parsed.operands[2];
        parsed.operands[2] = {};
    } else if (count < 2) {
        BadLine();
    } else if (count == 2 ||
               (count == 3 && SplitsAnAmount(parsed.operands[0], parsed.operands[1]))) {
        const std::string_view last = parsed.operands[count - 1];
        // 5尺 3寸 米 becomes "5尺 3寸" 米
        if (count == 3)
            parsed.operands[0] = std::string_view(
                parsed.operands[0].data(),
                static_cast<std::size_t>(parsed.operands[1].data() + parsed.operands[1].size() -
                                         parsed.operands[0].data()));
        parsed.operands[1] = {};
        parsed.operands[2] = last;
    }
    return parsed;
}

const char *UsageText() {
    return R"(用法：
  metrivo [-c 类别] 数值 原单位 目标单位   换算，如 metrivo 5 市斤 千克
  metrivo [-c 类别] 带单位的数值 目标单位  数值写出单位时不必写原单位，如 metrivo 5尺3寸 米、
                                           metrivo "5 ft 8 in" cm；单位后的数属于下一个较小单位
  metrivo [-c 类别]                        从标准输入逐行换算，每行“数值 原单位 目标单位”，
                                           或“money 金额”、“temp 数值 c|f|k”；字段以空格或制表符分隔
  metrivo [-c 类别] 数值 原单位 "单位;单位"
                                           换算成混合单位（从大到小，用分号隔开），
                                           如 metrivo 1.75 米 "英尺;英寸" 得 5 英尺 8.89… 英寸
  metrivo -l                               列出所有类别，类别下以制表符开头的行是它的混合单位
  metrivo -l 类别                          列出类别中的单位及其基本单位换算系数
  metrivo -s 文本                          检索名称中含有该文本的单位
  metrivo money [选项] 金额                金额大写，如 metrivo money 1001.5
      --zheng-after-jiao                   到角为止也写“整”（会计凭证的写法），如 伍元伍角整
      --zheng-char 正                      用“正”代替“整”（也可写 --zheng-char=正）
  metrivo money --date 日期                日期大写（票据出票日期），如 --date 2026-01-10
                                           得 贰零贰陆年零壹月零壹拾日；也可写 2026年1月10日
  metrivo money --read 大写金额            读出大写金额，如 --read 壹仟零壹元整 得 1001.00；
                                           写法不合规定时，其后每行一条“不合规定：……”
  metrivo temp 数值 c|f|k                  摄氏(c)换成华氏，华氏(f)、开尔文(k)换成摄氏，
                                           如 metrivo temp 37 c
  metrivo export [--all | -c 类别] [文件]  导出自己添加的单位（--all 全部，-c 一个类别）及其
                                           混合单位，格式与单位目录相同；不给文件时写到标准输出
  metrivo import 文件 [--on-clash keep|replace|rename]
                                           导入单位和混合单位；同名而定义不同时保留原有的
                                           （keep，默认）、采用导入的（replace）或以新名称导入（rename）
  --digits N                               结果保留 N 位有效数字（1 到 15，默认 15）
  --group none|thin|comma                  结果数字每三位分组：不分组、窄空格或逗号
  metrivo --help                           显示本说明

数值可以是算式：+ - * / × ÷、括号、^（整数次方）、分数 1/3、百分数 15%，
数后可带 万、亿、千、百（1.5万、3亿2千万），全角字符亦可。
单位可用名称、别名或拼音缩写；名称属于多个类别时用 -c 指定类别。负数是数值，不是选项。
结果写到标准输出，提示写到标准错误。
退出状态：0 成功；1 用法错误或单位名称不明；2 无法打开单位数据库；3 数值无法换算。
)";
}

} // namespace metrivo::cli
