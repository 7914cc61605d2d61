/*
 * Starts the real server on loopback port 0, so a free port is chosen and read back through
 * port(). A failure is only a non-fatal test failure.
 */
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

TestServer::TestServer()
{
    QString error;
    if (!dir_.isValid() || !server_.start(dir_.path(), QHostAddress::LocalHost, 0, &error))
        ADD_FAILURE() << "the server did not start: " << error.toStdString();
}
