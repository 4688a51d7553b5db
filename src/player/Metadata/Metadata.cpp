#include "player/Metadata/Metadata.h"

#include <fmt/format.h>

namespace cm {

namespace {

struct Hooks {
    Metadata::LanguageSource language;
    Metadata::LogSink log;
};

Hooks& installedHooks() {
    static Hooks hooks;
    return hooks;
}

std::unique_ptr<Metadata>& theInstance() {
    static std::unique_ptr<Metadata> instance;
    return instance;
}

}  // namespace

Metadata::Metadata(const LanguageMeta& texts, LanguageSource language, LogSink log)
    : m_language(std::move(language)), m_log(std::move(log)) {
    for (const auto& [textKey, row] : texts.rows()) {
        for (const auto& [languageKey, text] : row) {
            m_tables[languageKey][textKey] = text;
        }
    }
    updateLanguage();
}

Metadata& Metadata::instance() {
    std::unique_ptr<Metadata>& instance = theInstance();
    if (!instance) {
        instance =
            std::make_unique<Metadata>(LanguageMeta::get(), installedHooks().language, installedHooks().log);
    }
    return *instance;
}

void Metadata::setHooks(LanguageSource language, LogSink log) {
    installedHooks() = {std::move(language), std::move(log)};
    if (Metadata* instance = theInstance().get()) {
        instance->m_language = installedHooks().language;
        instance->m_log = installedHooks().log;
    }
}

void Metadata::reset() {
    theInstance().reset();
}

void Metadata::updateLanguage() {
    static const TextTable none;
    const std::string key = m_language ? m_language() : "zh";
    const TextTable* table = languageTable(key);
    std::string chosen = key;
    if (table == nullptr) {
        chosen = "en";
        table = languageTable(chosen);
    }
    m_current = table ? table : &none;
    if (m_log) {
        m_log(fmt::format("setLanguage {} {} ({} texts)", key, table ? chosen : "none", m_current->size()));
    }
}

const Metadata::TextTable* Metadata::languageTable(const std::string& languageKey) const {
    return meta::findIn(m_tables, languageKey);
}

}  // namespace cm
