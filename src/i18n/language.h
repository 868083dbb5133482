#pragma once
// The language of the windows. Their texts are written in Chinese, and Chinese needs no
// translator; English is the translator built into the program. Setting a language installs
// or removes that one translator on the application; Qt then posts every widget a
// LanguageChange, so open windows switch as soon as the event loop runs.

#include <QString>
#include <QStringList>

namespace pakscope::i18n {

inline constexpr char kChinese[] = "zh";
inline constexpr char kEnglish[] = "en";

// The codes SetLanguage takes, the default first.
[[nodiscard]] QStringList Languages();

// Switches the application to `code` ("zh" or "en"). False, changing nothing, for another code
// or when there is no application or the translation cannot be loaded.
[[nodiscard]] bool SetLanguage(const QString& code);

// The language the windows speak now: "en" while the English translator is installed, else
// "zh".
[[nodiscard]] QString CurrentLanguage();

}  // namespace pakscope::i18n
