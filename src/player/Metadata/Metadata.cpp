/*
 * Regroups the texts by language, so that switching language means pointing m_current at another
 * table rather than rebuilding one. The hooks supply the language key and a log; they are kept
 * outside the instance so they can be set before it exists.
 */
#include "player/Metadata/Metadata.h"

#include <fmt/format.h>

#include "core/InstanceSlot.h"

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

}  // namespace

Metadata::Metadata(const LanguageMeta& texts, LanguageSource language, LogSink log)
    : m_language(std::move(language)), m_log(std::move(log)) {
    for (const auto& [textKey, row] : texts.rows()) {
        for (const auto& [languageKey, text] : row) {
            m_tables[languageKey][textKey] = text;
        }
    }
    // Must follow the loop, since it looks the language up in m_tables.
    updateLanguage();
}

Metadata& Metadata::instance() {
    return InstanceSlot<Metadata>::get([] {
        return std::make_unique<Metadata>(LanguageMeta::get(), installedHooks().language,
                                          installedHooks().log);
    });
}

void Metadata::setHooks(LanguageSource language, LogSink log) {
    installedHooks() = {std::move(language), std::move(log)};
    // An instance already running takes the new hooks too, but its current language stays until
    // updateLanguage is called.
    if (Metadata* instance = InstanceSlot<Metadata>::find()) {
        instance->m_language = installedHooks().language;
        instance->m_log = installedHooks().log;
    }
}

void Metadata::reset() {
    InstanceSlot<Metadata>::destroy();
}

void Metadata::updateLanguage() {
    static const TextTable none;
    const std::string key = m_language ? m_language() : "zh";
    const TextTable* table = languageTable(key);
    std::string chosen = key;
    // A key without texts falls back to English, and if that is absent too m_current points at the
    // static empty table, so it is not null after this call.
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
