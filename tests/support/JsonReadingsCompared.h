#pragma once

// The fast declaration reader beside RapidJSON's, on one file: both write their events down,
// and the fast one must agree with RapidJSON wherever it does not give up.

#include "ChunkedFileStream.h"
#include "RegularFile.h"
#include "TextJsonReader.h"

#include <rapidjson/encodings.h>
#include <rapidjson/reader.h>

#include <QString>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace jsontest {

/// A reader's events, one line each; says stop after `stopAfter` of them.
class JsonEventLog
{
public:
    explicit JsonEventLog(std::size_t stopAfter = std::numeric_limits<std::size_t>::max())
        : m_stopAfter(stopAfter)
    {
    }

    bool Null() { return add("null"); }
    bool Bool(bool b) { return add(b ? "true" : "false"); }
    bool Int(int) { return add("number"); }
    bool Uint(unsigned) { return add("number"); }
    bool Int64(std::int64_t) { return add("number"); }
    bool Uint64(std::uint64_t) { return add("number"); }
    bool Double(double) { return add("number"); }
    bool RawNumber(const char *text, unsigned length, bool)
    {
        return add("number " + std::string(text, length));
    }
    bool String(const char *text, unsigned length, bool)
    {
        return add("text " + std::string(text, length));
    }
    bool Key(const char *text, unsigned length, bool)
    {
        return add("key " + std::string(text, length));
    }
    // Deeper than this says stop, as the loader's handler does, before RapidJSON's own
    // recursion could exhaust the stack.
    bool StartObject() { return ++m_depth <= MaxDepth && add("{"); }
    bool EndObject(unsigned members)
    {
        --m_depth;
        return add("} " + std::to_string(members));
    }
    bool StartArray() { return ++m_depth <= MaxDepth && add("["); }
    bool EndArray(unsigned elements)
    {
        --m_depth;
        return add("] " + std::to_string(elements));
    }

    const std::vector<std::string> &events() const { return m_events; }

private:
    bool add(std::string event)
    {
        if (m_events.size() >= m_stopAfter)
            return false;
        m_events.push_back(std::move(event));
        return true;
    }

    static constexpr int MaxDepth = 1024;
    std::size_t m_stopAfter;
    int m_depth = 0;
    std::vector<std::string> m_events;
};

struct JsonReadings
{
    bool fastRead = false; ///< the fast reader read the whole document
    bool referenceRead = false; ///< RapidJSON did, up to the end of the file
    std::vector<std::string> fast;
    std::vector<std::string> reference;

    /// What is wrong with the fast reader's reading; empty when it agrees with RapidJSON:
    /// the same events when it read the whole document, a beginning of them when it gave up.
    QString disagreement() const
    {
        if (fastRead && !referenceRead)
            return QStringLiteral("the fast reader read a document that RapidJSON refuses");
        const std::size_t common = fastRead ? reference.size() : fast.size();
        if ((fastRead && fast.size() != reference.size()) || fast.size() > reference.size())
            return QStringLiteral("%1 events from the fast reader, %2 from RapidJSON")
                .arg(fast.size())
                .arg(reference.size());
        for (std::size_t i = 0; i < common; ++i) {
            if (fast[i] != reference[i])
                return QStringLiteral("event %1: \"%2\" against RapidJSON's \"%3\"")
                    .arg(i)
                    .arg(QString::fromStdString(fast[i]), QString::fromStdString(reference[i]));
        }
        return {};
    }
};

/// Both readers on the file at `path`, each with a handler that stops after `stopAfter`
/// events.
inline JsonReadings readBoth(
    const QString &path, std::size_t stopAfter = std::numeric_limits<std::size_t>::max())
{
    JsonReadings out;
    Result<RegularFile> file = RegularFile::open(path);
    if (!file)
        return out;
    const qint64 ceiling = std::numeric_limits<qint64>::max() / 2;
    {
        ChunkedFileStream stream(file.value(), ceiling);
        JsonEventLog log(stopAfter);
        out.fastRead = TextJsonReader<JsonEventLog>::read(stream, log);
        out.fast = log.events();
    }
    ChunkedFileStream stream(file.value(), ceiling);
    JsonEventLog log(stopAfter);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>> reader;
    constexpr unsigned Flags
        = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;
    const bool parsed = !reader.Parse<Flags>(stream, log).IsError();
    out.referenceRead = parsed && stream.ended() && !stream.failed();
    out.reference = log.events();
    return out;
}

} // namespace jsontest
