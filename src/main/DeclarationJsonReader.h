#pragma once

#include "StockColumn.h"
#include "StockField.h"
#include "WindowInputCheck.h"

#include <QString>

#include <array>

class Cat44WindowModel;
class QIODevice;

/// Reads a declaration JSON in one pass and hands each text to the window's models as it
/// comes, so that a million items are held once, in the grid, and never as a document tree
/// beside it. Keys are the fields' names and, under "Itens", the grid's column names; every
/// value is a text, judged first by WindowInputCheck (what the window would take).
///
/// A key that is absent keeps the window's initial text; an absent "Itens" keeps the initial
/// default row, "Itens": [] leaves no data row, and an item key that is absent keeps that
/// cell's default. The first fault ends the reading with its message; the window then holds
/// part of the declaration and must not be written.
///
/// The JSON is read by RapidJSON's SAX reader from a small buffer: measured on a million
/// items it takes a fraction of the time and memory of building a QJsonDocument, which
/// holds the whole text and then the whole tree.
class DeclarationJsonReader
{
public:
    explicit DeclarationJsonReader(Cat44WindowModel &window);

    /// Reads the device to its end. Empty on success; otherwise the message.
    QString read(QIODevice &device);

    static QString notAnObjectMessage();

private:
    friend class DeclarationJsonHandler;

    Cat44WindowModel &m_window;
    WindowInputCheck m_check;
    std::array<int, StockColumnCount> m_columnIndex {};
};
