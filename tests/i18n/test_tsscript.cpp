// pakscope-tsscript's pieces: which texts go through the script converter, the judge of a
// script, the two hand-kept tables with their errors, and filling in a .ts file (what is
// kept, what is reported, and the same file again on a second run).

#include "tsscript/chinesewriter.h"
#include "tsscript/filltranslations.h"
#include "tsscript/handtables.h"
#include "tsscript/scriptjudge.h"
#include "tsscript/tsmessages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pakscope::tsscript;

namespace {

// Any earlier content is truncated, so one path can be written again for each case of a table. A
// short write counts as a failure, as a failed open does.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that can't be opened reads as empty, the same as an empty one, so a comparison with known
// bytes fails instead of passing by accident.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open is recorded with its error but doesn't end the test, since ASSERT_TRUE needs a
// function that returns void. The optional comes back empty then, so callers assert it before they
// dereference it.
std::optional<ChineseWriter> writerFor(ChineseScript script,
                                       const QList<Correction>& corrections = {}) {
    QString error;
    std::optional<ChineseWriter> writer = ChineseWriter::open(script, corrections, &error);
    EXPECT_TRUE(writer) << qPrintable(error);
    return writer;
}

// The two directions differ for text whose characters are the same in both scripts: 文件 stays as it
// is for zh_CN but becomes 檔案 for zh_TW, because the words differ even where the letters don't.
// One character of the other script is enough to have the whole text converted, as the mixed cases
// show.
TEST(ChineseWriter, ConvertsOnlyWhatIsNotWrittenInTheTargetScriptYet) {
    struct Case {
        const char* what;
        ChineseScript script;
        const char* base;
        const char* written;
    };
    const auto cn = ChineseScript::Simplified, tw = ChineseScript::Traditional;
    const Case cases[] = {
        // tw2sp would take these mainland words for Taiwan ones (文档, 进程, 文本母).
        {"Simplified text kept for zh_CN", cn, "打开文件", "打开文件"},
        {"Simplified program kept for zh_CN", cn, "应用程序说明", "应用程序说明"},
        {"Simplified letters kept for zh_CN", cn, "最多可输入 11 个英文字母",
         "最多可输入 11 个英文字母"},
        {"neutral text kept for zh_CN", cn, "文件", "文件"},
        {"Traditional text converted with Taiwan words for zh_CN", cn, "無法開啟檔案 %1",
         "无法打开文件 %1"},
        {"mixed text converted for zh_CN", cn, "编辑檔案", "编辑文件"},
        // s2twp would take 項目 for the mainland "project" and 只 for the measure word.
        {"Traditional text kept for zh_TW", tw, "新檔案最多只能放 %1 個項目",
         "新檔案最多只能放 %1 個項目"},
        {"Simplified text converted with Taiwan words for zh_TW", tw, "打开MRP 文件",
         "開啟MRP 檔案"},
        {"neutral text converted for zh_TW", tw, "重命名 %1", "重新命名 %1"},
        {"neutral file converted for zh_TW", tw, "文件", "檔案"},
        {"mixed text converted for zh_TW", tw, "编辑檔案", "編輯檔案"},
        {"placeholders, keys and patterns pass", tw, "自动十六进制显示(&D) %1 (*.mrp)",
         "自動十六進位制顯示(&D) %1 (*.mrp)"},
    };
    // Both writers are opened without corrections, so the expected texts show the conversion
    // alone. That is why 十六進位制 stands here, while the next test corrects it to 十六進位.
    const auto simplified = writerFor(cn), traditional = writerFor(tw);
    ASSERT_TRUE(simplified && traditional);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChineseWriter& writer = c.script == cn ? *simplified : *traditional;
        EXPECT_EQ(writer.write(QString::fromUtf8(c.base)), QString::fromUtf8(c.written));
    }
}

// Wrong phrases are matched in the converted text, not in the base: 十六进制 becomes 十六進位制 first, and
// only then does the first rule find it. The order matters for 应用程序说明: converted it is 應用程式說明,
// rule 2 makes it 套用程式說明, and rule 3 turns it back into 應用程式說明. With rules 2 and 3 swapped, 套用程式說明
// would be left.
TEST(ChineseWriter, CorrectionsOfItsLanguageApplyInTheirOrderToEveryText) {
    const QList<Correction> corrections = {
        {"zh_TW", "十六進位制", "十六進位", "why", 1}, {"zh_TW", "應用", "套用", "why", 2},
        {"zh_TW", "套用程式", "應用程式", "why", 3},   {"zh_CN", "十六进制", "16 进制", "why", 4},
        {"zh_TW", "項目", "條目", "why", 5},
    };
    // Both writers get the same mixed list, so each has to pick the rules of its own language.
    const auto tw = writerFor(ChineseScript::Traditional, corrections);
    const auto cn = writerFor(ChineseScript::Simplified, corrections);
    ASSERT_TRUE(tw && cn);
    EXPECT_EQ(tw->write("十六进制"), "十六進位");
    EXPECT_EQ(tw->write("已应用文本修改"), "已套用文字修改");
    EXPECT_EQ(tw->write("应用程序说明"), "應用程式說明");
    EXPECT_EQ(tw->write("個項目"), "個條目");  // kept text, corrected all the same
    // This text is already Simplified and goes unconverted, yet the zh_CN rule still applies to
    // it.
    EXPECT_EQ(cn->write("十六进制"), "16 进制");
    EXPECT_EQ(cn->write("应用程序"), "应用程序");
}

TEST(ChineseWriter, TellsChineseFromOtherText) {
    EXPECT_TRUE(ContainsChinese(u"位移 $%3"));
    // This character lies outside the Basic Multilingual Plane and takes two UTF-16 units, so a
    // test of single QChars against the common Chinese range would miss it.
    EXPECT_TRUE(ContainsChinese(u"𠀋"));
    EXPECT_FALSE(ContainsChinese(u"Auto Hex &Dump"));
    // Chinese quotation marks, the full-width comma and full-width brackets don't make a text
    // Chinese; an English text may carry them.
    EXPECT_FALSE(ContainsChinese(u"“%1”，（*.mrp）"));
}

// A fault is reported as the text OpenCC would write instead, and a text in its own script gives
// an empty optional. The expected fault is therefore the whole corrected text, not the offending
// character.
TEST(ScriptJudge, FindsFormsOfTheOtherScriptAndTakesTheCorrectionsAsRight) {
    struct Case {
        const char* what;
        ChineseScript script;
        const char* text;
        const char* fault;  // nullptr: in its script
    };
    const auto cn = ChineseScript::Simplified, tw = ChineseScript::Traditional;
    const Case cases[] = {
        {"Simplified", cn, "复制图片 %1 (*.mrp)", nullptr},
        {"a Traditional character in Simplified", cn, "複製图片", "复制图片"},
        {"no Chinese", cn, "gzip", nullptr},
        {"Taiwan Traditional", tw, "開啟檔案, 裡面", nullptr},
        {"a Simplified character in Traditional", tw, "开启檔案", "開啟檔案"},
        {"着, which s2t alone keeps", tw, "儲存着", "儲存著"},
        {"OpenCC's 裏, not Taiwan's 裡", tw, "裏面", "裡面"},
        {"only 只 as OpenCC reads it, without the correction", tw, "最多只能放", "最多隻能放"},
    };
    // The judge takes the right phrase, 只能, as an exception. The wrong one, 隻能, is what OpenCC
    // makes of it.
    const QList<Correction> corrections = {{"zh_TW", "隻能", "只能", "why", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No corrections are passed here, so the last case shows the misreading of 只 that the
        // corrected judge below must let through.
        const auto judge = ScriptJudge::open(c.script, {});
        ASSERT_TRUE(judge);
        const std::optional<QString> fault = judge->faultIn(QString::fromUtf8(c.text));
        ASSERT_EQ(fault.has_value(), c.fault != nullptr);
        // This holds for texts without a fault too: fromUtf8(nullptr) gives a null QString, equal
        // to the default one.
        EXPECT_EQ(fault.value_or(QString()), QString::fromUtf8(c.fault));
    }
    const auto corrected = ScriptJudge::open(tw, corrections);
    ASSERT_TRUE(corrected);
    EXPECT_FALSE(corrected->faultIn("新檔案最多只能放 %1 個項目"));
    EXPECT_TRUE(corrected->faultIn("最多只能放着"));  // the exception covers 只能 only
    // A zh_TW correction in the list must not disturb the zh_CN judge.
    const auto simplified = ScriptJudge::open(cn, corrections);
    ASSERT_TRUE(simplified);
    EXPECT_FALSE(simplified->faultIn("只能"));
}

TEST(HandTables, ReadEntriesWithCommentsAndEscapes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString texts = dir.filePath("texts.txt"), fixes = dir.filePath("fixes.txt");
    ASSERT_TRUE(writeFile(texts, "# comment\n\nTXMRP\tAuto Hex &Dump\t自动十六进制显示(&D)\r\n"
                                 "A\tx\\ny\\t\\\\\t甲\\n乙\n"));
    // The quotation marks in the reason are plain characters, and the commented-out entry is
    // skipped although it has tabs.
    ASSERT_TRUE(writeFile(fixes, "zh_TW\t查詢\t尋找\t\"find\" is 尋找\n# zh_CN\tx\ty\n"));

    const HandTexts hand = ReadHandTexts(texts);
    ASSERT_TRUE(hand.error.isEmpty()) << qPrintable(hand.error);
    ASSERT_EQ(hand.texts.size(), 2);
    EXPECT_EQ(hand.texts[0].context, "TXMRP");
    EXPECT_EQ(hand.texts[0].source, "Auto Hex &Dump");
    EXPECT_EQ(hand.texts[0].chinese, "自动十六进制显示(&D)");
    // Comments and blank lines count, so the number is the one an editor shows.
    EXPECT_EQ(hand.texts[0].line, 3);
    EXPECT_EQ(hand.texts[1].source, "x\ny\t\\");
    EXPECT_EQ(hand.texts[1].chinese, "甲\n乙");

    const Corrections read = ReadCorrections(fixes);
    ASSERT_TRUE(read.error.isEmpty()) << qPrintable(read.error);
    ASSERT_EQ(read.corrections.size(), 1);
    EXPECT_EQ(read.corrections[0].language, "zh_TW");
    EXPECT_EQ(read.corrections[0].wrong, "查詢");
    EXPECT_EQ(read.corrections[0].right, "尋找");
}

TEST(HandTables, AFaultyLineIsNamedAndNothingIsTaken) {
    struct Case {
        const char* what;
        bool corrections;
        const char* content;
        const char* error;  // after "<path>:"
    };
    const Case cases[] = {
        {"spaces instead of tabs", false, "A\tok\t好\nTXMRP  Auto  自动\n",
         "2: 3 fields separated by tabs expected, found 1"},
        {"a fourth field", false, "A\tx\t甲\tmore\n",
         "1: 3 fields separated by tabs expected, found 4"},
        {"an unknown escape", false, "A\tC:\\dir\t甲\n", "1: a backslash other than"},
        {"an empty Chinese text", false, "A\tx\t\n", "1: context, source and Chinese text"},
        {"the same text twice", false, "A\tx\t甲\n\nA\tx\t乙\n",
         "3: a second Chinese text for A \"x\""},
        {"an unknown language", true, "zh_HK\ta\tb\twhy\n", "1: the language is zh_CN or zh_TW"},
        {"no reason", true, "zh_TW\ta\tb\t \n", "1: wrong phrase, right phrase and reason"},
        {"a correction to itself", true, "zh_TW\ta\ta\twhy\n", "1: the right phrase is"},
        {"three fields", true, "zh_TW\ta\tb\n", "1: 4 fields separated by tabs expected"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("table.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(path, c.content));
        // Both readers run on each file, though just the one the case names is checked; the other
        // may well fail on the different number of fields.
        const HandTexts texts = ReadHandTexts(path);
        const Corrections fixes = ReadCorrections(path);
        const QString error = c.corrections ? fixes.error : texts.error;
        // The expected text is the start of the message, so its later wording can change without
        // breaking the test.
        EXPECT_TRUE(error.startsWith(path + u':' + QString::fromUtf8(c.error)))
            << qPrintable(error);
        EXPECT_TRUE(c.corrections ? fixes.corrections.isEmpty() : texts.texts.isEmpty());
    }
    EXPECT_FALSE(ReadHandTexts(dir.filePath("missing.txt")).error.isEmpty());
}

// A .ts file as lupdate leaves it: a Chinese text, English texts with and without a hand-written
// text, a stale finished translation, a plural message and a vanished one.
const char* const kTs = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh">
<context>
    <name>TXMRP</name>
    <message>
        <source>打开MRP 文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Hex &amp;Dump</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New &amp;English</source>
        <translation>an old text</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>stale</translation>
    </message>
    <message numerus="yes">
        <source>%n 个文件</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>旧的文本</source>
        <translation type="vanished">舊的文字</translation>
    </message>
</context>
<context>
    <name>HexMemo</name>
    <message>
        <source>Auto Hex &amp;Dump</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
)";

// Six messages are in use and one has vanished. Four can be filled: three with Chinese sources,
// the plural among them, and the English one that has a text in the table for its context. The
// other two English messages are reported as missing, and the table's "Gone" as unused because no
// message has that source.
TEST(FillTranslations, FillsWhatItCanReportsTheRestAndIsStable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ts = dir.filePath("pakscope_zh_TW.ts");
    ASSERT_TRUE(writeFile(ts, kTs));
    const QList<HandText> hand = {
        {"TXMRP", "Auto Hex &Dump", "自动十六进制显示(&D)", 1},
        {"TXMRP", "Gone", "走了", 2},
    };
    const auto writer = writerFor(ChineseScript::Traditional);
    ASSERT_TRUE(writer);

    const FillReport report = FillTranslations(ts, *writer, hand);
    ASSERT_TRUE(report.error.isEmpty()) << qPrintable(report.error);
    EXPECT_EQ(report.translated, 4);
    ASSERT_EQ(report.missing.size(), 2);
    EXPECT_EQ(report.missing[0].context, "TXMRP");
    EXPECT_EQ(report.missing[0].source, "New &English");
    EXPECT_EQ(report.missing[1].context, "HexMemo");  // the table's text is for TXMRP only
    ASSERT_EQ(report.unused.size(), 1);
    EXPECT_EQ(report.unused[0].source, "Gone");

    const std::optional<QList<TsMessage>> messages = MessagesInUse(ts);
    ASSERT_TRUE(messages);
    struct Expected {
        const char* source;
        const char* translation;
        bool unfinished;
    };
    // In file order, as MessagesInUse returns them. A finished translation isn't trusted: "stale"
    // is written anew, and "an old text", which has no Chinese text behind it, is emptied and
    // marked unfinished.
    const Expected expected[] = {
        {"打开MRP 文件", "開啟MRP 檔案", false},
        {"Auto Hex &Dump", "自動十六進位制顯示(&D)", false},
        {"New &English", "", true},
        {"查找", "查詢", false},
        {"%n 个文件", "%n 個檔案", false},
        {"Auto Hex &Dump", "", true},
    };
    // The loop indexes expected by the message's position, so the sizes must agree before it
    // starts.
    ASSERT_EQ(messages->size(), std::size(expected));
    for (qsizetype i = 0; i < messages->size(); ++i) {
        SCOPED_TRACE(expected[i].source);
        EXPECT_EQ((*messages)[i].source, QString::fromUtf8(expected[i].source));
        EXPECT_EQ((*messages)[i].translation, QString::fromUtf8(expected[i].translation));
        EXPECT_EQ((*messages)[i].unfinished, expected[i].unfinished);
    }
    // The raw bytes are needed here, since the list above leaves out the vanished message and
    // doesn't show that the plural's text sits inside its numerusform.
    const QByteArray once = readFile(ts);
    EXPECT_TRUE(once.contains(R"(<translation type="vanished">舊的文字</translation>)"));
    EXPECT_TRUE(once.contains("<numerusform>%n 個檔案</numerusform>"));

    // The second run starts from filled translations instead of empty ones and must give the same
    // bytes, or an unchanged source would alter the file on each run.
    ASSERT_TRUE(FillTranslations(ts, *writer, hand).error.isEmpty());
    EXPECT_EQ(readFile(ts), once);
}

TEST(FillTranslations, ABrokenFileIsReportedAndLeftAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ts = dir.filePath("pakscope_zh_CN.ts");
    // The pattern matches just at the end, where the last context is closed; the earlier
    // </context> is followed by another context. The fault thus comes after messages that could be
    // filled, so a filler that wrote as it read would already have changed the file.
    const QByteArray broken = QByteArray(kTs).replace("</context>\n</TS>", "</TS>");
    ASSERT_TRUE(writeFile(ts, broken));
    const auto writer = writerFor(ChineseScript::Simplified);
    ASSERT_TRUE(writer);
    const FillReport report = FillTranslations(ts, *writer, {});
    EXPECT_TRUE(report.error.startsWith(ts + u':')) << qPrintable(report.error);
    EXPECT_EQ(readFile(ts), broken);
    EXPECT_FALSE(FillTranslations(dir.filePath("none.ts"), *writer, {}).error.isEmpty());
}

}  // namespace
