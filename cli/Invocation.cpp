#include "Invocation.h"

#include <cctype>

namespace metrivo::cli {

namespace {

constexpr std::string_view kMoneyWord = "money";
constexpr std::string_view kTempWord = "temp";
constexpr std::string_view kIdeographicBlank = "\u3000";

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

// Gives the operands their action: money, temp, a conversion or a batch.
void PlaceOperands(Invocation &call, std::vector<std::string> operands) {
    if (operands.empty()) {
        call.action = Action::Batch;
        return;
    }
    const std::string word = operands.front();
    if (word == kMoneyWord || word == kTempWord) {
        const bool money = word == kMoneyWord;
        operands.erase(operands.begin());
        if (operands.size() != (money ? 1u : 2u))
            Usage(money ? "money 后面要有一个金额" : "temp 后面要有数值和 c 或 f");
        if (call.category)
            Usage("-c 不能用于 " + word);
        call.action = money ? Action::Money : Action::Temp;
    } else if (operands.size() == 3) {
        call.action = Action::Convert;
    } else {
        Usage("换算要有三个参数：数值 原单位 目标单位");
    }
    call.operands = std::move(operands);
}

} // namespace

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
            return Invocation{Action::Help, {}, {}, {}};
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

std::optional<Invocation> ReadBatchLine(std::string_view line) {
    std::vector<std::string> fields;
    const bool tabbed = line.find('\t') != std::string_view::npos;
    std::string field;
    auto endField = [&](bool keepEmpty) {
        // Blanks around a tab-separated field are not part of a name.
        const auto first = field.find_first_not_of(' ');
        field = first == std::string::npos
                    ? std::string()
                    : field.substr(first, field.find_last_not_of(' ') - first + 1);
        if (!field.empty() || keepEmpty)
            fields.push_back(field);
        field.clear();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (tabbed ? line[i] == '\t' : line[i] == ' ') {
            endField(tabbed);
        } else if (!tabbed && line.substr(i, kIdeographicBlank.size()) == kIdeographicBlank) {
            endField(false);
            i += kIdeographicBlank.size() - 1;
        } else {
            field += line[i];
        }
    }
    endField(tabbed);
    if (fields.size() == 1 && fields.front().empty())
        fields.clear();
    if (fields.empty())
        return std::nullopt;
    for (const std::string &f : fields)
        if (f.empty())
            throw Failure(kExitUsage, "有空的字段");
    Invocation call;
    const bool word = fields.front() == kMoneyWord || fields.front() == kTempWord;
    if (!word && fields.size() != 3)
        throw Failure(kExitUsage,
                      "每行应为：数值 原单位 目标单位，或 money 金额，或 temp 数值 c|f");
    PlaceOperands(call, std::move(fields));
    return call;
}

const char *UsageText() {
    return R"(用法：
  metrivo [-c 类别] 数值 原单位 目标单位   换算，如 metrivo 5 市斤 千克
  metrivo [-c 类别]                        从标准输入逐行换算，每行“数值 原单位 目标单位”，
                                           或“money 金额”、“temp 数值 c|f”；字段以空格或制表符分隔
  metrivo -l                               列出所有类别
  metrivo -l 类别                          列出类别中的单位及其基本单位换算系数
  metrivo -s 文本                          检索名称中含有该文本的单位
  metrivo money 金额                       金额大写，如 metrivo money 1001.5
  metrivo temp 数值 c|f                    摄氏(c)与华氏(f)换算，如 metrivo temp 37 c
  metrivo --help                           显示本说明

单位可用名称、别名或拼音缩写；名称属于多个类别时用 -c 指定类别。负数是数值，不是选项。
结果写到标准输出，提示写到标准错误。
退出状态：0 成功；1 用法错误或单位名称不明；2 无法打开单位数据库；3 数值无法换算。
)";
}

} // namespace metrivo::cli
