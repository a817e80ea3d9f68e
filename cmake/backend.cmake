# The stand-in backend: the launcher goes beside the shell as bin/vantel-backend.
