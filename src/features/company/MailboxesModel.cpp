#include "MailboxesModel.h"
