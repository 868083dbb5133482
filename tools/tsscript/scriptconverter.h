#pragma once
// One OpenCC conversion between the Chinese scripts, opened from one of the system's
// configurations (/usr/share/opencc): "s2twp.json" writes Simplified text as Taiwan
// Traditional with Taiwan words (文件 -> 檔案), "tw2sp.json" the reverse (檔案 -> 文件),
// "s2t.json" and "t2s.json" convert characters and fixed phrases only, "s2tw.json" adds
// Taiwan's variant characters (着 -> 著).

#include <QString>

#include <optional>

namespace pakscope::tsscript {

class ScriptConverter {
public:
    // nullopt with the library's reason in *error when the configuration cannot be loaded.
    [[nodiscard]] static std::optional<ScriptConverter> open(const char* config,
                                                             QString* error = nullptr);

    ScriptConverter(ScriptConverter&& other) noexcept;
    ScriptConverter& operator=(ScriptConverter&& other) noexcept;
    ScriptConverter(const ScriptConverter&) = delete;
    ScriptConverter& operator=(const ScriptConverter&) = delete;
    ~ScriptConverter();

    [[nodiscard]] QString convert(const QString& text) const;

    // Whether some character converts when it stands alone, with no phrase around it to
    // decide: a character only the source script writes.
    [[nodiscard]] bool changesAnyCharacter(const QString& text) const;

private:
    explicit ScriptConverter(void* handle) : m_handle(handle) {}
    void* m_handle = nullptr;  // opencc_t
};

}  // namespace pakscope::tsscript
