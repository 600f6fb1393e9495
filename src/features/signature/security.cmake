# The two-step status and the sessions of the active mailbox (SecurityProviders is listed with the module).
