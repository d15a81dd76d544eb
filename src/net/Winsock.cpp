/*
 * Starts Winsock 1.1, returning true when WSAStartup reports failure.
 */
#include "net/Winsock.h"

bool startWinsock()
{
    WSADATA data;
    return WSAStartup(MAKEWORD(1, 1), &data) != 0;
}
