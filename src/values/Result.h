#pragma once

#include <QString>

#include <optional>
#include <utility>

/// Why an operation failed: the text to show the user, and where it came from (a path, a
/// field, a statement), so that a caller can report or locate it without parsing the text.
struct Failure
{
    /// The whole text a message box would show.
    QString message;
    /// What failed: a file's path, a field or column name, a statement; may be empty.
    QString source;
};

/// The value an operation produced, or the failure that stopped it.
///
///     Result<QByteArray> bytes = StockFileWriter::encode(declaration);
///     if (!bytes)
///         host.message(bytes.failure().message);
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Failure failure)
        : m_failure(std::move(failure))
    {
    }

    static Result fail(QString message, QString source = {})
    {
        return Result(Failure { std::move(message), std::move(source) });
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    /// Only when ok().
    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T &operator*() const & { return *m_value; }
    const T *operator->() const { return &*m_value; }

    /// Only when !ok().
    const Failure &failure() const { return m_failure; }
    /// The failure's message; empty on success.
    QString message() const { return m_failure.message; }

private:
    std::optional<T> m_value;
    Failure m_failure;
};

/// An operation that gives nothing back but may fail.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure)
        : m_failed(true)
        , m_failure(std::move(failure))
    {
    }

    static Result fail(QString message, QString source = {})
    {
        return Result(Failure { std::move(message), std::move(source) });
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }

    const Failure &failure() const { return m_failure; }
    QString message() const { return m_failure.message; }

private:
    bool m_failed = false;
    Failure m_failure;
};
