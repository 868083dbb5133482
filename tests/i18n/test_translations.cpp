// The translations the windows can switch to: English, 简体中文 and 繁體中文. The sources' texts,
// gathered afresh with lupdate, are all translated in each file, keeping their %n placeholders,
// their access key (or lack of one) and their file-dialog patterns; the Chinese files are in
// their own script, with OpenCC as the judge, and are what scripts/translations makes today.
// Every fault is reported, with its context and source text.

#include "tsscript/chinesewriter.h"
#include "tsscript/filltranslations.h"
#include "tsscript/handtables.h"
#include "tsscript/scriptjudge.h"
#include "tsscript/tsmessages.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace pakscope::tsscript;

namespace {

const QString kSourceDir = QStringLiteral(PAKSCOPE_SOURCE_DIR);

QString committedFile(const QString& language) {
    return kSourceDir + QStringLiteral("/translations/pakscope_") + language +
           QStringLiteral(".ts");
}

// Runs lupdate over the sources into the .ts file at path, as scripts/translations does.
bool lupdate(const QString& path, bool dropVanished) {
    QStringList args{"-silent", "-locations", "none"};
    if (dropVanished) args << QStringLiteral("-no-obsolete");
    args << QStringList{"src", "tools", "-ts", path};
    QProcess process;
    process.setWorkingDirectory(kSourceDir);
    process.start(QStringLiteral(PAKSCOPE_LUPDATE), args);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A writable copy of the committed file in dir.
QString copyOf(const QTemporaryDir& dir, const QString& language) {
    const QString copy = dir.filePath(QStringLiteral("pakscope_%1.ts").arg(language));
    if (!QFile::copy(committedFile(language), copy)) return {};
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

QString where(const TsMessage& m) {
    return m.context + QStringLiteral(" \"") + m.source + QStringLiteral("\" -> \"") +
           m.translation + u'"';
}

QSet<QString> placeholders(const QString& text) {
    static const QRegularExpression kArg(QStringLiteral("%\\d+"));
    QSet<QString> out;
    for (const auto& match : kArg.globalMatch(text))
        out << match.captured();
    return out;
}

// The letter after a single &, or a null QChar.
QChar accessKey(QString text) {
    text.remove(QStringLiteral("&&"));
    const qsizetype at = text.indexOf(u'&');
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
}

// The patterns of a file-dialog filter, "(*.MRP *.mrp)", in order.
QStringList filePatterns(const QString& text) {
    static const QRegularExpression kPattern(QStringLiteral("\\(\\*[^)]*\\)"));
    QStringList out;
    for (const auto& match : kPattern.globalMatch(text))
        out << match.captured();
    return out;
}

class EveryLanguage : public testing::TestWithParam<const char*> {};

// Chinese windows write the key after the text in brackets, 自动十六进制显示(&D), with the
// letter the source text has.
TEST_P(EveryLanguage, EveryTextIsTranslatedWithItsPlaceholdersKeysAndPatterns) {
    const QString language = QLatin1String(GetParam());
    const bool chinese = language.startsWith(u"zh");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ts = copyOf(dir, language);
    ASSERT_FALSE(ts.isEmpty()) << "no " << qPrintable(committedFile(language));
    ASSERT_TRUE(lupdate(ts, false));
    const std::optional<QList<TsMessage>> messages = MessagesInUse(ts);
    ASSERT_TRUE(messages && !messages->isEmpty());

    QStringList faults;
    for (const TsMessage& m : *messages) {
        if (m.unfinished || m.translation.isEmpty()) {
            faults << QStringLiteral("untranslated: ") + where(m);
            continue;
        }
        if (placeholders(m.source) != placeholders(m.translation))
            faults << QStringLiteral("placeholders differ: ") + where(m);
        const QChar key = accessKey(m.source);
        if (key.isNull() != accessKey(m.translation).isNull())
            faults << QStringLiteral("access key differs: ") + where(m);
        else if (chinese && !key.isNull() &&
                 !m.translation.contains(QStringLiteral("(&") + key + u')', Qt::CaseInsensitive))
            faults << QStringLiteral("access key is not (&%1): ").arg(key) + where(m);
        if (filePatterns(m.source) != filePatterns(m.translation))
            faults << QStringLiteral("file patterns differ: ") + where(m);
    }
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(language) << ":\n"
                                  << qPrintable(faults.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Translations, EveryLanguage, testing::Values("en", "zh_CN", "zh_TW"),
                         [](const auto& info) { return std::string(info.param); });

// Each file is compiled into the program as :/i18n/pakscope_<code>.qm.
TEST(Translations, EachIsBuiltInAsAResource) {
    struct Case {
        const char* language;
        const char* context;
        const char* source;
        const char* translation;
    };
    const Case cases[] = {
        {"en", "TXMRP", "文件", "File"},
        {"zh_CN", "TNewMRP", "编辑档案", "编辑文件"},
        {"zh_CN", "TXMRP", "Auto Hex &Dump", "自动十六进制显示(&D)"},
        {"zh_TW", "TXMRP", "文件", "檔案"},
        {"zh_TW", "TXMRP", "打开MRP 文件", "開啟MRP 檔案"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/pakscope_%1.qm").arg(c.language)));
        EXPECT_EQ(translator.translate(c.context, c.source), QString::fromUtf8(c.translation));
    }
}

class ChineseFile : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_language = QLatin1String(GetParam());
        m_script = *ScriptOfLanguage(m_language);
        const Corrections read = ReadCorrections(kSourceDir + "/translations/zh_corrections.txt");
        ASSERT_TRUE(read.error.isEmpty()) << qPrintable(read.error);
        m_corrections = read.corrections;
    }

    QString m_language;
    ChineseScript m_script = ChineseScript::Simplified;
    QList<Correction> m_corrections;
};

// zh_CN holds no Traditional-only form and zh_TW no form Taiwan does not write, by OpenCC's
// judgement; the corrections' right phrases are the only exceptions (tsscript/scriptjudge.h
// tells why s2tw judges zh_TW).
TEST_P(ChineseFile, TranslationsAreInTheirOwnScript) {
    const std::optional<QList<TsMessage>> messages = MessagesInUse(committedFile(m_language));
    ASSERT_TRUE(messages && !messages->isEmpty());
    QString error;
    const std::optional<ScriptJudge> judge = ScriptJudge::open(m_script, m_corrections, &error);
    ASSERT_TRUE(judge) << qPrintable(error);

    QStringList faults;
    for (const TsMessage& m : *messages)
        if (const std::optional<QString> fault = judge->faultIn(m.translation))
            faults << QStringLiteral("not in its script, OpenCC writes \"") + *fault +
                          QStringLiteral("\": ") + where(m);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(m_language) << ":\n"
                                  << qPrintable(faults.join(u'\n'));
}

// The committed file is the generator's output for today's sources and tables: nobody edited
// it by hand, and no table changed without a run of scripts/translations.
TEST_P(ChineseFile, IsWhatScriptsTranslationsMakes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ts = copyOf(dir, m_language);
    ASSERT_FALSE(ts.isEmpty());
    const HandTexts hand = ReadHandTexts(kSourceDir + "/translations/zh_english_sources.txt");
    ASSERT_TRUE(hand.error.isEmpty()) << qPrintable(hand.error);
    QString error;
    const std::optional<ChineseWriter> writer =
        ChineseWriter::open(m_script, m_corrections, &error);
    ASSERT_TRUE(writer) << qPrintable(error);

    ASSERT_TRUE(lupdate(ts, true));
    const FillReport report = FillTranslations(ts, *writer, hand.texts);
    ASSERT_TRUE(report.error.isEmpty()) << qPrintable(report.error);
    ASSERT_TRUE(lupdate(ts, true));

    QFile made(ts), committed(committedFile(m_language));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly));
    const QStringList madeLines = QString::fromUtf8(made.readAll()).split(u'\n');
    const QStringList committedLines = QString::fromUtf8(committed.readAll()).split(u'\n');
    QStringList differences;
    for (qsizetype i = 0; i < std::max(madeLines.size(), committedLines.size()); ++i) {
        const QString a = madeLines.value(i), b = committedLines.value(i);
        if (a != b)
            differences
                << QStringLiteral("line %1: committed \"%2\", made \"%3\"").arg(i + 1).arg(b, a);
        if (differences.size() == 10) break;
    }
    EXPECT_TRUE(differences.isEmpty())
        << qPrintable(committedFile(m_language))
        << " is not what scripts/translations makes; run it. First differences:\n"
        << qPrintable(differences.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Translations, ChineseFile, testing::Values("zh_CN", "zh_TW"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
