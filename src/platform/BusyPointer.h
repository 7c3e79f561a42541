#pragma once

#include "HostServices.h"

/// The hourglass for as long as it lives: long work on a large grid (reading, copying,
/// drawing) does not leave the window looking frozen, and every return puts the arrow back.
class BusyPointer
{
public:
    explicit BusyPointer(HostServices &host)
        : m_host(host)
    {
        m_host.setBusy(true);
    }
    ~BusyPointer() { m_host.setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    HostServices &m_host;
};
