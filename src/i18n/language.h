#pragma once
// The language of the windows. Their texts are written in Chinese as designed, a mixture of
// both scripts: "zh" shows them as they stand. "zh_CN" and "zh_TW" are those texts in one
// script (Simplified, Traditional), "en" is English; each is a translator built into the
// program. Every Chinese language also loads Qt's own translation ("zh" takes Qt's
// Simplified one), so file dialogs, message-box buttons and the edit menus of text boxes speak
// the windows' language. Setting a language replaces the installed translators; Qt then posts
// every widget a LanguageChange, so open windows switch as soon as the event loop runs.

#include <QString>
#include <QStringList>

namespace pakscope::i18n {

inline constexpr char kChinese[] = "zh";
inline constexpr char kSimplified[] = "zh_CN";
inline constexpr char kTraditional[] = "zh_TW";
inline constexpr char kEnglish[] = "en";

// The codes SetLanguage takes, the default first.
[[nodiscard]] QStringList Languages();

// A language's name as its readers write it ("中文", "简体中文", "繁體中文", "English"), the
// same in every language; empty for an unknown code.
[[nodiscard]] QString LanguageName(const QString& code);

// Switches the application to `code`. False, changing nothing, for an unknown code or when
// there is no application or the program's own translation cannot be loaded. Qt's translation
// is added when the system has it and left out quietly when it does not.
[[nodiscard]] bool SetLanguage(const QString& code);

// The language the windows speak now; "zh" until another is set.
[[nodiscard]] QString CurrentLanguage();

// The user's settings file, shared by the programs with windows:
// ~/.config/pakscope/pakscope.conf (XDG_CONFIG_HOME honoured).
[[nodiscard]] QString UserSettingsFile();

// The language kept in a settings file under "language"; empty when none or an unknown one
// is kept.
[[nodiscard]] QString RememberedLanguage(const QString& settingsFile);

// Sets `asked` when given, else the remembered language, else "zh"; an unknown or unloadable
// choice falls back to "zh". The language set.
QString StartLanguage(const QString& settingsFile, const QString& asked);

}  // namespace pakscope::i18n
