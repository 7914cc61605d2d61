/*
 * Takes the machine's host name and the first non-loopback IPv4 address in the interface list. It
 * falls back to the IPv4 loopback address text when no such address is found.
 */
#include "core/Workstation.h"

#include "core/Globals.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

void InitWorkstationIdentity()
{
    LocalPcName = QSysInfo::machineHostName();
    LocalIpAddress.clear();
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
            LocalIpAddress = address.toString();
            return;
        }
    }
    LocalIpAddress = QHostAddress(QHostAddress::LocalHost).toString();
}
