// The abort of a dialog data exchange.
#include "orvane/platform/DataExchange.h"

CUserException::~CUserException() = default;

const char* CUserException::what() const noexcept
{
    return "user exception";
}

CDataExchange::~CDataExchange() = default;

void CDataExchange::Fail()
{
    throw CUserException();
}
