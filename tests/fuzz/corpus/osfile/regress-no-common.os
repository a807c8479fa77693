[Remark]
A file without its [Common] section
