/*
 * Gives the reason of a failed file operation as a fixed Portuguese text, whatever language the
 * machine's system messages use. reason() reads errno first and takes it only when the system's
 * description of that number, as Qt words it, equals the text the file reports. Otherwise it looks
 * for the error number whose description matches that text, then for one of Qt's own English
 * descriptions or their translations, and in the end falls back to a text for the file's
 * QFileDevice error category. ofErrorNumber() and ofSystemError() are plain lookups in the same
 * table.
 */
#include "FileErrorText.h"

#include <QCoreApplication>
#include <QFileDevice>

#include <array>
#include <cerrno>

namespace {

// Pairs a system error number with its fixed text; lookups scan the table in order, so the first
// entry with a matching code wins.
struct ErrorNumberText
{
    int code;
    const char16_t *text;
};

// The errors a file operation can meet, in the words of the Portuguese system messages.
const std::array<ErrorNumberText, 30> ErrorNumberTexts = { {
    { ENOENT, u"Arquivo ou diretório inexistente" },
    { EACCES, u"Permissão negada" },
    { EPERM, u"Operação não permitida" },
    { ENOSPC, u"Não há espaço disponível no dispositivo" },
    { EDQUOT, u"Cota de disco excedida" },
    { EROFS, u"Sistema de arquivos somente para leitura" },
    { EISDIR, u"É um diretório" },
    { ENOTDIR, u"Não é um diretório" },
    { EEXIST, u"Arquivo existe" },
    { EMFILE, u"Muitos arquivos abertos" },
    { ENFILE, u"Muitos arquivos abertos no sistema" },
    { EFBIG, u"Arquivo muito grande" },
    { EIO, u"Erro de entrada/saída" },
    { ENAMETOOLONG, u"Nome de arquivo muito longo" },
    { ELOOP, u"Muitos níveis de links simbólicos" },
    { EBUSY, u"Dispositivo ou recurso está ocupado" },
    { ETXTBSY, u"Arquivo de texto ocupado" },
    { EXDEV, u"Link inválido entre dispositivos" },
    { ENODEV, u"Dispositivo inexistente" },
    { ENXIO, u"Dispositivo ou endereço inexistente" },
    { EINVAL, u"Argumento inválido" },
    { ENOMEM, u"Não foi possível alocar memória" },
    { EAGAIN, u"Recurso temporariamente indisponível" },
    { EINTR, u"Chamada de sistema interrompida" },
    { EBADF, u"Descritor de arquivo inválido" },
    { ENOTEMPTY, u"Diretório não vazio" },
    { EMLINK, u"Muitos links" },
    { ESTALE, u"Referência de arquivo obsoleta" },
    { EOVERFLOW, u"Valor grande demais para o tipo de dado" },
    { EOPNOTSUPP, u"Operação não suportada" },
} };

// Qt's own descriptions that come from no error number.
struct QtText
{
    const char *english;
    const char16_t *text;
};
// Each English text is matched case-insensitively as written, or against its translation in the
// "QIODevice" context.
const std::array<QtText, 4> QtTexts = { {
    { "No file name specified", u"Nenhum nome de arquivo informado" },
    { "file to open is a directory", u"É um diretório" },
    { "Writing canceled by application", u"Gravação cancelada pelo programa" },
    { "Unknown error", u"Erro desconhecido" },
} };

/// What Qt's file classes report for an error number (its own English for a few, the system's
/// text in the machine's language for the others).
QString systemDescription(int code)
{
    // reason() compares this text with the file's errorString() to tell whether an error number
    // belongs to the failure.
    return qt_error_string(code);
}

// NoError, UnspecifiedError and any value the switch does not list all end at the final "Erro
// desconhecido".
QString categoryText(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::NoError:
        break;
    case QFileDevice::ReadError:
        return QStringLiteral("Erro de leitura do arquivo");
    case QFileDevice::WriteError:
        return QStringLiteral("Erro de gravação do arquivo");
    case QFileDevice::FatalError:
        return QStringLiteral("Erro fatal no arquivo");
    case QFileDevice::ResourceError:
        return QStringLiteral("Recursos insuficientes");
    case QFileDevice::OpenError:
        return QStringLiteral("Não foi possível abrir o arquivo");
    case QFileDevice::AbortError:
        return QStringLiteral("Operação cancelada");
    case QFileDevice::TimeOutError:
        return QStringLiteral("Tempo esgotado");
    case QFileDevice::UnspecifiedError:
        break;
    case QFileDevice::RemoveError:
        return QStringLiteral("Não foi possível remover o arquivo");
    case QFileDevice::RenameError:
        return QStringLiteral("Não foi possível renomear o arquivo");
    case QFileDevice::PositionError:
        return QStringLiteral("Erro de posicionamento no arquivo");
    case QFileDevice::ResizeError:
        return QStringLiteral("Não foi possível redimensionar o arquivo");
    case QFileDevice::PermissionsError:
        return QStringLiteral("Não foi possível alterar as permissões do arquivo");
    case QFileDevice::CopyError:
        return QStringLiteral("Não foi possível copiar o arquivo");
    }
    return QStringLiteral("Erro desconhecido");
}

} // namespace

// A linear scan of the table; an unknown number gives an empty string, which callers use as "not
// found".
QString FileErrorText::ofErrorNumber(int code)
{
    for (const ErrorNumberText &entry : ErrorNumberTexts) {
        if (entry.code == code)
            return QString::fromUtf16(entry.text);
    }
    return {};
}

QString FileErrorText::ofSystemError(int code)
{
    const QString text = ofErrorNumber(code);
    // A number outside the table, say 9999, gives "Erro 9999 do sistema".
    return text.isEmpty() ? QStringLiteral("Erro %1 do sistema").arg(code) : text;
}

QString FileErrorText::reason(const QFileDevice &file)
{
    // errno can still hold a number from an earlier, unrelated call; the comparison below is what
    // keeps a stale number from being taken.
    const int code = errno; // before anything else can change it
    const QString reported = file.errorString();

    // The error number still set is the file's when its description is the one reported.
    if (code != 0 && systemDescription(code) == reported) {
        // The number matches but has no table text: the category text plus the number, e.g. a
        // WriteError with 9999 gives "Erro de gravação do arquivo (erro 9999)".
        const QString text = ofErrorNumber(code);
        if (!text.isEmpty())
            return text;
        return categoryText(file.error()) + QStringLiteral(" (erro %1)").arg(code);
    }
    // Otherwise the description tells which number it was written for.
    for (const ErrorNumberText &entry : ErrorNumberTexts) {
        // This asks for the description of each table entry in turn, up to 30 lookups; when two
        // numbers share a description, the earlier entry's text is returned.
        if (systemDescription(entry.code) == reported)
            return QString::fromUtf16(entry.text);
    }
    for (const QtText &entry : QtTexts) {
        if (reported.compare(QLatin1String(entry.english), Qt::CaseInsensitive) == 0
            || reported == QCoreApplication::translate("QIODevice", entry.english))
            return QString::fromUtf16(entry.text);
    }
    // Nothing matched the reported text, so only the coarse category is left to tell.
    return categoryText(file.error());
}
