#pragma once
// The holder of the current language's texts. Texts are looked up at each use through
// LanguageTexts(), so a change of language reaches every text set after it; texts already on
// screen keep their words until their screen sets them again.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "player/Metadata/LanguageMeta.h"

namespace cm {

class Metadata {
public:
    // Text key to text, for one language.
    using TextTable = std::map<std::string, std::string>;
    // Gives the language the settings chose (`language` of the settings record).
    using LanguageSource = std::function<std::string()>;
    using LogSink = std::function<void(const std::string& line)>;

    // Builds one table per language that has at least one text, then picks the current
    // language as updateLanguage does. Without a source the language is "zh".
    explicit Metadata(const LanguageMeta& texts, LanguageSource language = {}, LogSink log = {});
    // The current table is held by address into this object's own tables.
    Metadata(const Metadata&) = delete;
    Metadata& operator=(const Metadata&) = delete;

    // The single instance, made on first use from the shared LanguageMeta and the hooks below.
    static Metadata& instance();
    // Installs the hooks for the instance, also one already made; its texts change at the next
    // updateLanguage.
    static void setHooks(LanguageSource language, LogSink log);
    // Drops the instance (tests); the next instance() builds it again.
    static void reset();

    // Takes the table of the source's language, or the "en" table when that language has none.
    void updateLanguage();

    // The current language's texts. A key it lacks has no fall-back.
    const TextTable& LanguageTexts() const { return *m_current; }
    // LanguageTexts() looked up; nullptr for a missing key.
    const std::string* text(const std::string& textKey) const { return meta::findIn(*m_current, textKey); }
    // The table of a language, or nullptr when no text carries that language.
    const TextTable* languageTable(const std::string& languageKey) const;

private:
    std::map<std::string, TextTable> m_tables;
    LanguageSource m_language;
    LogSink m_log;
    const TextTable* m_current = nullptr;
};

}  // namespace cm
