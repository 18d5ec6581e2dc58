/*
 * Keeps compiled scripts in a list ordered by use, with a hash index from text to list position.
 * Get answers a hit by moving its entry to the front; a miss compiles, evicts from the back until
 * the new text fits, then stores it.
 */
#include "Core/ScriptEngine/CompiledScriptCache.h"

JSScript* CompiledScriptCache::Compile(JSContext* context, const char* fileName, std::u16string_view text)
{
    JS::SourceText<char16_t> source;
    if (!source.init(context, text.data(), text.size(), JS::SourceOwnership::Borrowed))
        return nullptr;
    JS::CompileOptions options(context);
    options.setFileAndLine(fileName, 0);
    // Run later with a behavior's scope object as its environment.
    options.setNonSyntacticScope(true);
    return JS::Compile(context, options, source);
}

JSScript* CompiledScriptCache::Get(JSContext* context, const char* fileName, std::u16string_view text,
                                   std::string* compiledFileName)
{
    const auto found = index_.find(text);
    if (found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        *compiledFileName = found->second->fileName;
        return found->second->script;
    }
    ++compiles_;
    *compiledFileName = fileName;
    JSScript* script = Compile(context, fileName, text);
    if (!script || text.size() > kMaxTextUnits)
        return script;
    JS::RootedScript held(context, script);
    // Makes room for one more entry: a text of 100,000 units leaves at most 424,288 held by the
    // others. The size test above keeps this subtraction from wrapping.
    EvictBeyond(kMaxEntries - 1, kMaxTextUnits - text.size());
    entries_.emplace_front(context, text, fileName, held);
    index_.emplace(entries_.front().text, entries_.begin());
    textUnits_ += text.size();
    return held;
}

void CompiledScriptCache::EvictBeyond(size_t entries, size_t textUnits) noexcept
{
    while (!entries_.empty() && (entries_.size() > entries || textUnits_ > textUnits)) {
        const Entry& oldest = entries_.back();
        textUnits_ -= oldest.text.size();
        // The key views the entry's text, so it leaves the index before the entry is destroyed.
        index_.erase(oldest.text);
        entries_.pop_back();
    }
}

void CompiledScriptCache::Clear() noexcept
{
    index_.clear();
    entries_.clear();
    textUnits_ = 0;
}
