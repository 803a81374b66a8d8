// Long transfers against the simulated terminal.
